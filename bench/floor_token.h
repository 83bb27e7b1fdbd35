// The floor: the least any implementation must do for one token. The claim
// set is built as a Jansson object and written sorted and compact, header
// and payload are encoded, and the signing input is signed with a key parsed
// once and contexts fetched once and reused.
#ifndef JWTGEN_BENCH_FLOOR_TOKEN_H
#define JWTGEN_BENCH_FLOOR_TOKEN_H

#include <stddef.h>

#include <string>

#include <jansson.h>
#include <openssl/evp.h>

#include "family.h"

namespace jwtgen_bench {

class FloorSigner {
public:
    // key: the HMAC secret, or the PEM text of the private key.
    FloorSigner(Family family, const char* algorithm, const std::string& key);
    FloorSigner(const FloorSigner&) = delete;
    FloorSigner& operator=(const FloorSigner&) = delete;
    ~FloorSigner();

    bool ok() const { return m_ok; }
    const char* algorithm() const { return m_algorithm; }

    // Appends the base64url signature of input to out.
    bool AppendSignature(const unsigned char* input, size_t length, std::string& out);

private:
    Family m_family;
    const char* m_algorithm;
    bool m_ok = false;
    EVP_MAC_CTX* m_mac = nullptr;
    EVP_PKEY* m_key = nullptr;
    EVP_MD_CTX* m_template = nullptr;
    EVP_MD_CTX* m_work = nullptr;
    size_t m_half = 0;  // ECDSA: bytes of R and of S
    unsigned char m_der[512];
};

// base64url without padding, appended to out.
void AppendBase64Url(std::string& out, const void* bytes, size_t length);

// The benchmark's claims as a new Jansson object.
json_t* FloorClaims();

// One token of the benchmark's claims into out (cleared first).
bool FloorToken(FloorSigner& signer, std::string& out);

// The header text for the signer's algorithm.
std::string FloorHeader(const FloorSigner& signer);

// One token of texts built beforehand: base64url and the signature only,
// the least that making a token from a claim set already written takes.
bool FloorTokenOf(FloorSigner& signer, const std::string& header, const char* payload, size_t payloadLength,
                  std::string& out);

} // namespace jwtgen_bench

#endif
