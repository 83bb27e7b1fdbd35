#include "wrapper/pem_key.h"

#include <string.h>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "text/owned.h"

namespace JWT {
namespace {

// Gives a block back to OpenSSL's secure allocator, cleansed first when it
// holds a secret.
struct CSecureHeapBlock {
    static void Release(void* block, size_t bytes, Contents contents)
    {
        if (contents == Contents::Secret)
            OPENSSL_secure_clear_free(block, bytes);
        else
            OPENSSL_secure_free(block);
    }
};

template <typename T>
using CSecureOwned = COwned<T, CSecureHeapBlock>;

// One PEM block as PEM_read_bio_ex hands it out. It is read with
// PEM_FLAG_SECURE so that the reader's own line and base64 buffers, which
// hold the key text, are cleansed as they are released; the block's parts
// then come from the secure allocator and go back to it, the decoded bytes
// cleansed.
class CPemBlock {
public:
    // The next block of bio; false when there is none.
    bool Read(BIO* bio)
    {
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        const bool read = PEM_read_bio_ex(bio, &name, &header, &data, &length,
                                          PEM_FLAG_SECURE | PEM_FLAG_EAY_COMPATIBLE) != 0;
        // Whatever the reader handed out is owned here, read or not.
        m_name = CSecureOwned<char>(name, 0);
        m_header = CSecureOwned<char>(header, 0);
        m_data = CSecureOwned<unsigned char>(data, length > 0 ? static_cast<size_t>(length) : 0, Contents::Secret);
        m_length = length;
        return read;
    }

    const char* name() const { return m_name.get(); }
    const unsigned char* data() const { return m_data.get(); }
    long length() const { return m_length; }
    // A traditional block encrypted under a pass phrase says so in its
    // header ("Proc-Type: 4,ENCRYPTED").
    bool IsEncrypted() const { return m_header.get() != nullptr && m_header.get()[0] != '\0'; }

private:
    CSecureOwned<char> m_name;
    CSecureOwned<char> m_header;
    CSecureOwned<unsigned char> m_data;
    long m_length = 0;
};

// The DER of one form ("PrivateKeyInfo" or "type-specific") and key type,
// with the decoders OpenSSL sets up for exactly that. The context is made
// with OSSL_DECODER_CTX_new_for_pkey: a decoder fetched by name and run
// with a construct callback of our own breaks, in a process where many
// threads decode their first key at once, key decoding for the whole
// process, the host's included; this way holds. Narrowing the form and
// type keeps the set-up small; the general decoders are tried only when
// these give no key.
EVP_PKEY* DecodeAs(const char* type, const char* structure, const unsigned char* der, long length)
{
    if (type == nullptr || length <= 0)
        return nullptr;
    EVP_PKEY* key = nullptr;
    OSSL_DECODER_CTX* context =
        OSSL_DECODER_CTX_new_for_pkey(&key, "DER", structure, type, EVP_PKEY_KEYPAIR, nullptr, nullptr);
    const unsigned char* cursor = der;
    size_t left = static_cast<size_t>(length);
    const bool decoded = context != nullptr && OSSL_DECODER_from_data(context, &cursor, &left) == 1;
    OSSL_DECODER_CTX_free(context);
    if (!decoded) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

EVP_PKEY* DecodePkcs8(const unsigned char* der, long length, const char* wanted)
{
    EVP_PKEY* key = DecodeAs(wanted, "PrivateKeyInfo", der, length);
    if (key != nullptr)
        return key;
    const unsigned char* cursor = der;
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, length);
    if (info == nullptr)
        return nullptr;
    key = EVP_PKCS82PKEY_ex(info, nullptr, nullptr);
    PKCS8_PRIV_KEY_INFO_free(info);
    return key;
}

EVP_PKEY* DecodeTraditional(int type, const unsigned char* der, long length, const char* wanted)
{
    const char* name = type == EVP_PKEY_RSA ? "RSA" : "EC";
    if (wanted != nullptr && strcmp(name, wanted) == 0) {
        EVP_PKEY* key = DecodeAs(name, "type-specific", der, length);
        if (key != nullptr)
            return key;
    }
    const unsigned char* cursor = der;
    return d2i_PrivateKey_ex(type, nullptr, &cursor, length, nullptr, nullptr);
}

// "DSA PRIVATE KEY", "ANY PRIVATE KEY", ...: a private key, so it decides.
bool NamesPrivateKey(const char* name)
{
    static const char kSuffix[] = " PRIVATE KEY";
    const size_t length = strlen(name);
    const size_t suffix = sizeof kSuffix - 1;
    return length > suffix && strcmp(name + length - suffix, kSuffix) == 0;
}

} // namespace

EVP_PKEY* ReadPrivateKeyPem(const unsigned char* text, size_t length, const char* wanted)
{
    if (text == nullptr || length == 0 || length > INT32_MAX)
        return nullptr;
    BIO* bio = BIO_new_mem_buf(text, static_cast<int>(length));
    if (bio == nullptr)
        return nullptr;

    // The reader leaves "no start line" and decoder errors on the thread's
    // error queue; they are dropped, and whatever the host had queued stays.
    ERR_set_mark();
    EVP_PKEY* key = nullptr;
    bool stop = false;
    while (!stop && key == nullptr) {
        CPemBlock block;
        if (!block.Read(bio))
            break;
        // Blocks that hold no private key (curve parameters, certificates)
        // are passed over; the first private key decides.
        if (strcmp(block.name(), PEM_STRING_PKCS8INF) == 0) {
            key = DecodePkcs8(block.data(), block.length(), wanted);
            stop = true;
        } else if (strcmp(block.name(), PEM_STRING_RSA) == 0) {
            key = block.IsEncrypted() ? nullptr : DecodeTraditional(EVP_PKEY_RSA, block.data(), block.length(), wanted);
            stop = true;
        } else if (strcmp(block.name(), PEM_STRING_ECPRIVATEKEY) == 0) {
            key = block.IsEncrypted() ? nullptr : DecodeTraditional(EVP_PKEY_EC, block.data(), block.length(), wanted);
            stop = true;
        } else if (strcmp(block.name(), PEM_STRING_PKCS8) == 0) {
            stop = true;  // encrypted PKCS #8: needs a pass phrase
        } else if (NamesPrivateKey(block.name())) {
            stop = true;  // a private key of a type that signs nothing here (DSA, ...)
        }
    }
    BIO_free(bio);
    ERR_pop_to_mark();
    return key;
}

} // namespace JWT
