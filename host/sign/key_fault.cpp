#include "host/sign/key_fault.h"

#include <string.h>

#include <memory>
#include <string_view>
#include <vector>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "host/shared/key_curve.h"
#include "host/shared/openssl_owned.h"

namespace jwtgen_host {
namespace {

struct PemBlock {
    std::string label;  // "PRIVATE KEY", "CERTIFICATE", ...
    size_t begin = 0;   // of the "-----BEGIN" line
    size_t end = 0;     // past the "-----END ...-----" line
};


// The PEM blocks of text in order; only their labels and places are kept,
// since the text is a key and no copy of it may be left unwiped.
std::vector<PemBlock> FindBlocks(std::string_view text)
{
    std::vector<PemBlock> blocks;
    const std::string_view begin = "-----BEGIN ";
    size_t at = 0;
    while ((at = text.find(begin, at)) != std::string_view::npos) {
        const size_t labelStart = at + begin.size();
        const size_t labelEnd = text.find("-----", labelStart);
        if (labelEnd == std::string_view::npos || labelEnd - labelStart > 64)
            break;
        PemBlock block;
        block.label = std::string(text.substr(labelStart, labelEnd - labelStart));
        block.begin = at;
        const std::string endLine = "-----END " + block.label + "-----";
        const size_t close = text.find(endLine, labelEnd);
        block.end = close == std::string_view::npos ? text.size() : close + endLine.size();
        blocks.push_back(block);
        at = block.end;
    }
    return blocks;
}

// "an RSA key", "a DSA key": by how the type's first letter is spoken.
std::string KeyOfType(const std::string& type)
{
    const bool vowelSound = !type.empty() && strchr("AEFHILMNORSX", type[0]) != nullptr;
    return std::string(vowelSound ? "an " : "a ") + type + " key";
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t size = strlen(tail);
    return text.size() >= size && text.compare(text.size() - size, size, tail) == 0;
}

// No passphrase is ever asked for: the command must not stop at a prompt.
int NoPassphrase(char*, int, int, void*) { return -1; }

// What the decoded key is, against what algorithm needs.
std::string ExplainKey(const Algorithm& algorithm, EVP_PKEY* key)
{
    const std::string type = EVP_PKEY_get0_type_name(key) != nullptr ? EVP_PKEY_get0_type_name(key) : "unknown";
    const std::string wants = std::string("; ") + algorithm.name + " needs ";
    if (KeyFor(algorithm) == KeyKind::Rsa) {
        if (!EVP_PKEY_is_a(key, "RSA"))
            return "the key is " + KeyOfType(type) + wants + "an RSA private key (rsaEncryption)";
        const int bits = EVP_PKEY_get_bits(key);
        const std::string least = std::to_string(algorithm.minimumKeyBits);
        if (bits < algorithm.minimumKeyBits)
            return "the key is an RSA key of " + std::to_string(bits) + " bits, too short to sign with" + wants
                + "at least " + least + " bits; make one with openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:"
                + least;
    } else {
        if (!EVP_PKEY_is_a(key, "EC"))
            return "the key is " + KeyOfType(type) + wants + "an EC private key on " + algorithm.curve;
        const std::string curve = CurveOf(key);
        if (curve.empty())
            return "the key is an EC key whose curve is given by explicit parameters, not by name" + wants
                + "a key on the named curve " + algorithm.curve;
        if (curve != algorithm.curve)
            return "the key is " + KeyOfType(curve) + wants
                + algorithm.curve;
    }
    return std::string("the key fits ") + algorithm.name + ", yet the module could not sign with it; "
        "report it with the command line";
}

} // namespace

std::string ExplainUnfitKey(const Algorithm& algorithm, const char* key, size_t size, bool fromFile)
{
    const std::string kind = KeyFor(algorithm) == KeyKind::Rsa ? "an RSA" : "an EC";
    const std::string what = std::string(algorithm.name) + " signs with " + kind + " private key in PEM";
    if (KeyFor(algorithm) != KeyKind::Rsa && KeyFor(algorithm) != KeyKind::Ec)
        return std::string("signing with ") + algorithm.name + " failed; try again";
    if (!fromFile)
        return what + ", which this option cannot give (it gives an HMAC secret); give --key-file with the key";
    const std::string_view text(key, size);
    const std::vector<PemBlock> blocks = FindBlocks(text);
    const PemBlock* privateKey = nullptr;
    bool certificate = false;
    bool publicKey = false;
    for (const PemBlock& block : blocks) {
        if (privateKey == nullptr && EndsWith(block.label, "PRIVATE KEY"))
            privateKey = &block;
        certificate = certificate || EndsWith(block.label, "CERTIFICATE");
        publicKey = publicKey || EndsWith(block.label, "PUBLIC KEY");
    }
    if (privateKey == nullptr) {
        if (publicKey)
            return "the key file holds a public key, which cannot sign; " + what + ": give the private key";
        if (certificate)
            return "the key file holds a certificate, which cannot sign; " + what + ": give the private key";
        return "the key file holds no PEM private key; " + what + " (-----BEGIN PRIVATE KEY-----)";
    }
    const std::string_view block = text.substr(privateKey->begin, privateKey->end - privateKey->begin);
    if (privateKey->label == "ENCRYPTED PRIVATE KEY" || block.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos)
        return "the key is encrypted, and jwtgen takes no passphrase; give an unencrypted copy, made with "
               "openssl pkey -in KEY -out PLAIN";

    std::unique_ptr<BIO, FreeBio> bio(BIO_new_mem_buf(block.data(), static_cast<int>(block.size())));
    std::unique_ptr<EVP_PKEY, FreeKey> decoded(
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr) : nullptr);
    ERR_clear_error();
    if (!decoded)
        return "the key file's private key (" + privateKey->label + ") cannot be read: it is damaged or of a "
            "kind OpenSSL does not know; " + what;
    return ExplainKey(algorithm, decoded.get());
}

} // namespace jwtgen_host
