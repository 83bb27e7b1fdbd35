// The keys every family of the benchmark signs with: an HMAC secret, and an
// RSA-2048 and a P-256 key made afresh for the run and held as PEM text.
#ifndef JWTGEN_BENCH_BENCH_KEYS_H
#define JWTGEN_BENCH_BENCH_KEYS_H

#include <string>

#include <openssl/evp.h>

namespace jwtgen_bench {

struct BenchKeys {
    std::string hmacSecret;
    std::string rsaPem;  // PKCS #8, as OpenSSL writes a private key by default
    std::string ecPem;
    // Their public halves, for checking tokens.
    std::string rsaPublicPem;
    std::string ecPublicPem;

    BenchKeys(const BenchKeys&) = delete;
    BenchKeys& operator=(const BenchKeys&) = delete;
    ~BenchKeys();

    // Made on first use: RSA key generation takes a noticeable while and
    // belongs to no measurement.
    static const BenchKeys& Get();

private:
    BenchKeys();
};

// Overwrites a string that held key material, then empties it.
void Cleanse(std::string& text);

// The PEM text of a private key, read back the way a caller with the text
// would (for the floor, which parses its key once).
EVP_PKEY* ReadPem(const std::string& pem);

} // namespace jwtgen_bench

#endif
