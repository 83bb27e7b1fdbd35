// The signing state of a generator: the chosen algorithm and the loaded key
// bytes, and what is derived from them for signing (the keyed HMAC context,
// or the parsed private key and a signing context ready to copy). This is
// the one place that holds them.
//
// The derived state is made on the first signature after a load and kept
// until the next load or unload, so a generator that signs in a loop reads
// its PEM key and fetches its digest once.
#ifndef JWTGEN_WRAPPER_SIGNER_H
#define JWTGEN_WRAPPER_SIGNER_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include <openssl/evp.h>

#include "wrapper/secret_bytes.h"

namespace JWT {

class CSigner {
public:
    CSigner() = default;
    CSigner(const CSigner&) = delete;
    CSigner& operator=(const CSigner&) = delete;
    ~CSigner() { Unload(); }

    // The algorithm code loaded: 0 (none) to 9.
    int32_t Algorithm() const { return m_algorithm; }

    // The name written as the header's "alg".
    const char* AlgorithmName() const;

    // Removes the loaded key, then loads code (1 to 9) with a copy of the
    // key bytes. Returns 0, EINVAL (code 10 or above, or no key bytes), or
    // ENOMEM; on every refusal the signer is left with the algorithm none.
    int Load(int32_t code, const unsigned char* key, size_t length);

    // Back to the algorithm none; key bytes and derived state are cleansed.
    void Unload();

    // Appends the base64url signature of input to out. False when the key
    // cannot be used or a signing step fails; may throw std::bad_alloc.
    bool AppendSignature(const unsigned char* input, size_t length, std::string& out);

private:
    enum class Family { None, Hmac, Rsa, Ecdsa };

    Family KeyFamily() const;
    const char* DigestName() const;
    bool Prepare();
    bool PrepareHmac();
    bool PreparePrivateKey();
    bool FitsAlgorithm();
    // Bytes the signature buffer needs: the largest MAC, the key's largest
    // signature, or R || S.
    size_t SignatureRoom() const;
    bool SignHmac(const unsigned char* input, size_t length);
    bool SignWithKey(const unsigned char* input, size_t length);
    bool RewriteEcdsa();
    void DropDerived();

    int32_t m_algorithm = 0;
    CSecretBytes m_key;

    // Derived from the key; null until the first signature after a load.
    EVP_MAC_CTX* m_mac = nullptr;
    bool m_macFresh = false;  // keyed and not yet used: ready for a MAC as it is
    EVP_PKEY* m_privateKey = nullptr;
    EVP_MD_CTX* m_signTemplate = nullptr;
    EVP_MD_CTX* m_signWork = nullptr;
    size_t m_ecdsaHalf = 0;  // n: bytes of R and of S
    bool m_misfit = false;   // the loaded key was read and does not fit

    std::vector<unsigned char> m_signature;
    size_t m_signatureLength = 0;
};

} // namespace JWT

#endif
