/*
 * Turns PEM text into a VerifyKey and decides which algorithms such a key may serve. ReadPublicKey
 * picks the first block with a usable label, has it decoded as a certificate or a bare key, and
 * gives the result to TakePublicKey, which owns it from then on and records its kind with its size
 * or curve. KeyFits compares those recorded fields with an algorithm, and DescribeKey words them
 * for the messages.
 */
#include "host/verify/verify_key.h"
#include "host/shared/openssl_owned.h"

#include <string.h>

#include <string_view>

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace jwtgen_host {
namespace {

// A passphrase is never asked for: verify must not stop at a prompt, and
// needs no private half anyway.
int NoPassphrase(char*, int, int, void*) { return -1; }

// The size test must come first: with a label shorter than the tail the subtraction would wrap
// round and substr would throw. "RSA PUBLIC KEY" ends with "PUBLIC KEY" and passes.
bool LabelEnds(std::string_view label, std::string_view tail)
{
    return label.size() >= tail.size() && label.substr(label.size() - tail.size()) == tail;
}

// Returns a key the caller owns, or null. The null structure and key type with a zero selection
// leave the decoder to find out what the block holds, so public and private keys take the same
// path.
EVP_PKEY* DecodeKeyBlock(std::string_view block)
{
    EVP_PKEY* key = nullptr;
    std::unique_ptr<OSSL_DECODER_CTX, FreeDecoder> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", nullptr, nullptr, 0, nullptr, nullptr));
    // The BIO reads the caller's memory without copying it, so the text behind block must outlive
    // it.
    std::unique_ptr<BIO, FreeBio> bio(BIO_new_mem_buf(block.data(), static_cast<int>(block.size())));
    if (!decoder || !bio || OSSL_DECODER_CTX_set_pem_password_cb(decoder.get(), NoPassphrase, nullptr) != 1
        || OSSL_DECODER_from_bio(decoder.get(), bio.get()) != 1) {
        // A failure may come before or after key is set; EVP_PKEY_free accepts null, so one call
        // covers both.
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

// X509_get_pubkey hands out a reference of its own, so the key outlives the certificate freed on
// return, and the caller must release it.
EVP_PKEY* CertificateKey(std::string_view block)
{
    std::unique_ptr<BIO, FreeBio> bio(BIO_new_mem_buf(block.data(), static_cast<int>(block.size())));
    std::unique_ptr<X509, FreeCertificate> certificate(
        bio ? PEM_read_bio_X509(bio.get(), nullptr, NoPassphrase, nullptr) : nullptr);
    return certificate ? X509_get_pubkey(certificate.get()) : nullptr;
}

} // namespace

// Ownership passes before the type is looked at, so the caller must not free publicKey even when
// this returns false. EVP_PKEY_is_a matches the exact key type: an RSA-PSS key is not "RSA" and
// ends in the last branch.
bool TakePublicKey(EVP_PKEY* publicKey, VerifyKey* key)
{
    key->publicKey.reset(publicKey);
    if (publicKey == nullptr)
        return false;
    if (EVP_PKEY_is_a(publicKey, "RSA")) {
        key->kind = KeyKind::Rsa;
        key->bits = EVP_PKEY_get_bits(publicKey);
    } else if (EVP_PKEY_is_a(publicKey, "EC")) {
        key->kind = KeyKind::Ec;
        key->curve = CurveOf(publicKey);
    } else if (EVP_PKEY_is_a(publicKey, "ED25519")) {
        key->kind = KeyKind::Edwards;
        key->curve = CurveOf(publicKey);
    } else {
        return false;
    }
    return true;
}

bool ReadPublicKey(const char* text, size_t size, VerifyKey* key, std::string* error)
{
    const std::string_view pem(text, size);
    const std::string_view begin = "-----BEGIN ";
    // Blocks with other labels are stepped over, such as the "EC PARAMETERS" that openssl may
    // write before an EC private key. Searching on from at + 1 finds the next BEGIN line.
    for (size_t at = pem.find(begin); at != std::string_view::npos; at = pem.find(begin, at + 1)) {
        const size_t labelStart = at + begin.size();
        const size_t labelEnd = pem.find("-----", labelStart);
        // The label is quoted in a message below, so the limit of 64 characters keeps a long run
        // of the file's text out of it. A label without closing dashes ends the search too.
        if (labelEnd == std::string_view::npos || labelEnd - labelStart > 64)
            break;
        const std::string label(pem.substr(labelStart, labelEnd - labelStart));
        const bool certificate = label == "CERTIFICATE";
        if (!certificate && !LabelEnds(label, "PUBLIC KEY") && !LabelEnds(label, "PRIVATE KEY"))
            continue;
        const std::string endLine = "-----END " + label + "-----";
        const size_t close = pem.find(endLine, labelEnd);
        // The block runs from its BEGIN through its END line. With at 0, close 150 and a
        // 24-character END line it is 174 characters long. Without an END line it takes the rest
        // of the text, and the decoder judges that.
        const std::string_view block = pem.substr(at, close == std::string_view::npos ? std::string_view::npos
                                                                                        : close + endLine.size() - at);
        // Encryption shows in the label for PKCS#8 and in a Proc-Type header for the older form.
        // Testing both before decoding gives the user this advice instead of the message for a
        // damaged key.
        if (label == "ENCRYPTED PRIVATE KEY" || block.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos) {
            *error = "the key file's private key is encrypted; verify needs only the public key: give it, made "
                     "with openssl pkey -in KEY -pubout -out PUBLIC";
            return false;
        }
        EVP_PKEY* read = certificate ? CertificateKey(block) : DecodeKeyBlock(block);
        // Decoding may leave entries in the thread's libcrypto error queue, where a later call
        // could mistake them for its own.
        ERR_clear_error();
        const bool taken = TakePublicKey(read, key);
        if (read == nullptr) {
            *error = "the key file's " + label + " cannot be read: it is damaged or of a kind OpenSSL does not know";
            return false;
        }
        if (!taken) {
            // The type name belongs to the key, so the message must be built before the reset
            // below releases it.
            const char* type = EVP_PKEY_get0_type_name(key->publicKey.get());
            *error = std::string("the key file holds a key of type ") + (type != nullptr ? type : "unknown")
                + "; verify checks RS* and PS* with an RSA key, ES* with an EC key and EdDSA with an Ed25519 key";
            key->publicKey.reset();
            return false;
        }
        // The first usable block decides alone: neither a success nor an error above goes on to
        // later blocks.
        return true;
    }
    *error = "the key file holds no PEM public key, certificate or private key (-----BEGIN PUBLIC KEY-----)";
    return false;
}

namespace {

std::string DescribeKind(const VerifyKey& key)
{
    switch (key.kind) {
    case KeyKind::Secret:
        return "an HMAC secret";
    case KeyKind::Rsa:
        return "an RSA key of " + std::to_string(key.bits) + " bits";
    case KeyKind::Ec:
        return key.curve.empty() ? "an EC key whose curve has no name" : "an EC key on " + key.curve;
    case KeyKind::Edwards:
        return "an " + key.curve + " key";
    case KeyKind::None:
        break;
    }
    return "no key";
}

} // namespace

std::string DescribeKey(const VerifyKey& key)
{
    return DescribeKind(key) + (key.kidShown ? " (\"kid\" \"" + key.kid + "\")" : std::string());
}

// The order matters: bits and curve mean something only once the kind is known to match. *why is
// written only when the answer is false.
bool KeyFits(const Algorithm& algorithm, const VerifyKey& key, std::string* why)
{
    const std::string wants = std::string(algorithm.name) + " needs ";
    if (KeyFor(algorithm) == KeyKind::None)
        return true;
    // A JWK's own "alg" binds it even where the kind would do: an RSA key marked RS256 is refused
    // for PS256.
    if (!key.algorithm.empty() && key.algorithm != algorithm.name) {
        *why = "the key is " + DescribeKey(key) + ", whose \"alg\" is " + key.algorithm + "; " + algorithm.name
            + " needs a key for " + algorithm.name;
        return false;
    }
    if (KeyFor(algorithm) == KeyKind::Secret) {
        if (key.kind == KeyKind::Secret)
            return true;
        // The forgery this prevents: a token MACed with the public key's own text.
        *why = "the key is " + DescribeKey(key) + "; " + wants + "an HMAC secret, and a public key is never "
            "used as one";
        return false;
    }
    if (key.kind != KeyFor(algorithm)) {
        const KeyKind kind = KeyFor(algorithm);
        const std::string noun = kind == KeyKind::Rsa ? "an RSA" : kind == KeyKind::Ec ? "an EC" : std::string("an ") + algorithm.curve;
        *why = "the key is " + DescribeKey(key) + "; " + wants + noun + " public key (--key-file, or --jwks)";
        return false;
    }
    // A key of exactly the minimum passes; with a minimum of 2048, one of 1024 bits does not.
    if (key.kind == KeyKind::Rsa && key.bits < algorithm.minimumKeyBits) {
        *why = "the key is " + DescribeKey(key) + ", too short to trust; " + wants + "at least "
            + std::to_string(algorithm.minimumKeyBits) + " bits";
        return false;
    }
    // A null curve means the algorithm sets no curve, so the test is skipped. Otherwise the names
    // must match: a P-256 key is refused where P-384 is named.
    if (algorithm.curve != nullptr && key.curve != algorithm.curve) {
        *why = "the key is " + DescribeKey(key) + "; " + wants + "a key on " + algorithm.curve;
        return false;
    }
    return true;
}

} // namespace jwtgen_host
