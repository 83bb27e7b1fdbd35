// The signing state of a generator: the chosen algorithm and the loaded key
// bytes, and what is derived from them for signing (the keyed HMAC digest states,
// or the parsed private key and a signing context ready to copy). This is
// the one place that holds them.
//
// The derived state is made on the first signature after a load and kept
// until the next load or unload, so a generator that signs in a loop reads
// its PEM key and fetches its digest once.
#ifndef JWTGEN_WRAPPER_SIGNER_H
#define JWTGEN_WRAPPER_SIGNER_H

#include <stddef.h>

#include <vector>

#include <openssl/evp.h>

#include "text/uncopyable.h"
#include "wrapper/algorithm_table.h"
#include "wrapper/secret_bytes.h"

namespace JWT {

class CSigner : private CUncopyable {
public:
    ~CSigner() { Unload(); }

    // The algorithm loaded; the algorithm none when there is none.
    const CAlgorithm& Algorithm() const { return *m_algorithm; }

    // Removes the loaded key, then loads algorithm (one that signs) with a
    // copy of the key bytes. Returns 0, EINVAL (no algorithm, the algorithm
    // none, or no key bytes), or ENOMEM; on every refusal the signer is left
    // with the algorithm none.
    int Load(const CAlgorithm* algorithm, const unsigned char* key, size_t length);

    // Back to the algorithm none; key bytes and derived state are cleansed.
    void Unload();

    // Bytes of the signature the loaded key makes: the algorithm's width, or
    // an RSA key's modulus once the key has been read (before that, the
    // least modulus the algorithm takes; 0 for the algorithm none).
    size_t SignatureWidth() const;

    // Signs input and points *signature at the raw signature (the MAC, the
    // PKCS #1 block, or R || S), *size bytes, which stay there until the
    // next call. False when the key cannot be used or a signing step fails;
    // may throw std::bad_alloc.
    bool Sign(const unsigned char* input, size_t length, const unsigned char** signature, size_t* size);

private:
    Family KeyFamily() const { return m_algorithm->family; }
    bool Prepare();
    bool PrepareHmac();
    bool PreparePrivateKey();
    bool FitsAlgorithm();
    // Bytes the signature buffer needs: the MAC, the key's largest
    // signature, or R || S.
    size_t SignatureRoom() const;
    bool SignHmac(const unsigned char* input, size_t length);
    bool SignWithKey(const unsigned char* input, size_t length);
    bool RewriteEcdsa();
    void DropDerived();

    const CAlgorithm* m_algorithm = &NoAlgorithm();
    CSecretBytes m_key;

    // Derived from the key; null until the first signature after a load.
    // HMAC (RFC 2104) over the digest itself: the inner and outer digest
    // states keyed once with the padded key, each MAC worked on copies of
    // them in m_signWork.
    EVP_MD_CTX* m_hmacInner = nullptr;
    EVP_MD_CTX* m_hmacOuter = nullptr;
    EVP_PKEY* m_privateKey = nullptr;
    EVP_MD_CTX* m_signTemplate = nullptr;
    EVP_MD_CTX* m_signWork = nullptr;
    bool m_misfit = false;  // the loaded key was read and does not fit

    std::vector<unsigned char> m_signature;
    size_t m_signatureLength = 0;
};

} // namespace JWT

#endif
