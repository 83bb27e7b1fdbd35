/*
 * Makes the key set once per process and hands it out as text. The first call of Get runs the
 * constructor, which generates both key pairs, writes each private key as PEM and derives the
 * public PEM by reading that text back. A key that cannot be made or written aborts the run, while
 * ReadPem returns null and leaves the decision to its caller.
 */
#include "bench_keys.h"

#include <stdio.h>
#include <stdlib.h>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>

namespace jwtgen_bench {
namespace {

[[noreturn]] void Fail(const char* what)
{
    fprintf(stderr, "jwtgen-bench: %s\n", what);
    abort();
}

std::string PemOf(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr || PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Fail("cannot write a private key as PEM");
    char* data = nullptr;
    // data points into the BIO's own buffer, so it is copied, then wiped, before BIO_free releases
    // it.
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    OPENSSL_cleanse(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}

std::string PublicPemOf(const std::string& privatePem)
{
    EVP_PKEY* key = ReadPem(privatePem);
    BIO* bio = BIO_new(BIO_s_mem());
    if (key == nullptr || bio == nullptr || PEM_write_bio_PUBKEY(bio, key) != 1)
        Fail("cannot write a public key as PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

// Takes over key and frees it once its text exists.
std::string NewPem(EVP_PKEY* key, const char* what)
{
    if (key == nullptr)
        Fail(what);
    std::string pem = PemOf(key);
    EVP_PKEY_free(key);
    return pem;
}

} // namespace

void Cleanse(std::string& text)
{
    if (!text.empty())
        OPENSSL_cleanse(&text[0], text.size());
    text.clear();
}

// Members are initialised in declaration order, so both private PEMs exist before PublicPemOf
// reads them. The variadic key generator takes the RSA bit count as a size_t, hence the cast.
BenchKeys::BenchKeys()
    : hmacSecret("jwtgen-bench-demo-secret-not-for-use"),
      rsaPem(NewPem(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)),
                    "cannot generate an RSA-2048 key")),
      ecPem(NewPem(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), "cannot generate a P-256 key")),
      rsaPublicPem(PublicPemOf(rsaPem)),
      ecPublicPem(PublicPemOf(ecPem))
{
}

BenchKeys::~BenchKeys()
{
    Cleanse(hmacSecret);
    Cleanse(rsaPem);
    Cleanse(ecPem);
}

const BenchKeys& BenchKeys::Get()
{
    static const BenchKeys keys;
    return keys;
}

EVP_PKEY* ReadPem(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr)
        return nullptr;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

} // namespace jwtgen_bench
