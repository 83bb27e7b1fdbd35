/*
 * Finds out whether bytes are a DER key or certificate by having OpenSSL parse them. IsDerKey
 * rejects on size and first byte, then tries the key decoder and, if that fails, the X.509 parser.
 * What they parse is freed at once, as only the yes or no is wanted.
 */
#include "host/verify/der_key.h"
#include "host/shared/openssl_owned.h"

#include <limits.h>

#include <memory>

#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/x509.h>

namespace jwtgen_host {
namespace {

// A passphrase is never asked for: verify must not stop at a prompt.
int NoPassphrase(char*, int, int, void*) { return -1; }

bool DecodesAsKey(const unsigned char* bytes, size_t size)
{
    EVP_PKEY* key = nullptr;
    std::unique_ptr<OSSL_DECODER_CTX, FreeDecoder> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&key, "DER", nullptr, nullptr, 0, nullptr, nullptr));
    if (!decoder || OSSL_DECODER_CTX_set_pem_password_cb(decoder.get(), NoPassphrase, nullptr) != 1)
        return false;
    const unsigned char* at = bytes;
    size_t left = size;
    // The decoder moves at and left past what it read, so a key followed by even one more byte
    // does not count.
    const bool decoded = OSSL_DECODER_from_data(decoder.get(), &at, &left) == 1 && left == 0;
    EVP_PKEY_free(key);
    return decoded;
}

bool DecodesAsCertificate(const unsigned char* bytes, size_t size)
{
    const unsigned char* at = bytes;
    // The cast to long cannot overflow, because IsDerKey has already refused sizes above LONG_MAX.
    X509* certificate = d2i_X509(nullptr, &at, static_cast<long>(size));
    const bool decoded = certificate != nullptr && at == bytes + size;
    X509_free(certificate);
    return decoded;
}

} // namespace

bool IsDerKey(const char* bytes, size_t size)
{
    // Every DER key and certificate is a SEQUENCE.
    if (size < 2 || size > LONG_MAX || static_cast<unsigned char>(bytes[0]) != 0x30)
        return false;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes);
    const bool key = DecodesAsKey(data, size) || DecodesAsCertificate(data, size);
    // A failed attempt leaves entries in OpenSSL's per-thread error queue, where later code could
    // take them for its own.
    ERR_clear_error();
    return key;
}

} // namespace jwtgen_host
