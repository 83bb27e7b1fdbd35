/*
 * Checks tokens with OpenSSL alone, so that a mistake in the module is not repeated in the
 * expected values. A test usually cuts a token with SplitToken, decodes its signature with
 * Base64UrlDecode, and passes the raw bytes with signingInput to the verifier for the algorithm;
 * HMAC and PKCS #1 v1.5 signatures can also be computed afresh and compared. ECDSA signatures are
 * first rebuilt as DER and then take the same path as plain public-key checks. The functions share
 * no state, and apart from ReadTestKey, which aborts, they report failure as false or an empty
 * string.
 */
#include "support/verify.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace jwtgen_test {
namespace {

// These deleters let every early return below release its OpenSSL objects, including those made
// before a later step failed.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct SigFree {
    void operator()(ECDSA_SIG* sig) const { ECDSA_SIG_free(sig); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::unique_ptr<BIO, BioFree> MemoryBio(const std::string& text)
{
    // The BIO reads straight from the string's own storage without copying, so text must outlive
    // it.
    return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

Pkey PublicKeyFromPem(const std::string& pem)
{
    auto bio = MemoryBio(pem);
    return Pkey(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// A private key that the tests know is unencrypted; the empty pass phrase
// keeps OpenSSL from ever asking for one.
Pkey PrivateKeyFromPem(const std::string& pem)
{
    auto bio = MemoryBio(pem);
    char empty[] = "";
    return Pkey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, empty) : nullptr);
}

// The URL alphabet of base64 (RFC 4648 section 5), which compact tokens use.
const char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

} // namespace

std::string ReadTestKey(const std::string& name)
{
    const std::string path = std::string(JWTGEN_TEST_KEYS_DIR) + "/" + name;
    // Binary mode keeps the line endings as they are in the file, so the key text is the same
    // bytes on every platform.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || text.str().empty()) {
        fprintf(stderr, "cannot read test key %s\n", path.c_str());
        abort();
    }
    return text.str();
}

// OpenSSL decodes: the URL alphabet is turned back into the standard one
// and the padding compact tokens leave out is put back first. The one
// encoding of the bytes must be text itself, which refuses stray low bits.
bool Base64UrlDecode(const std::string& text, std::string* bytes)
{
    // A length of 4n + 1 leaves a single character, whose 6 bits cannot make a byte. Padding in
    // the input is refused too, because '=' is not in the alphabet.
    if (text.find_first_not_of(kUrlAlphabet) != std::string::npos || text.size() % 4 == 1)
        return false;
    std::string standard = text;
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    // The outer remainder turns 4 into 0 when the length is already a multiple of four; lengths 2
    // and 3 need 2 and 1.
    const size_t padding = (4 - text.size() % 4) % 4;
    standard.append(padding, '=');
    std::vector<unsigned char> block(standard.size() / 4 * 3 + 1);
    const int written = EVP_DecodeBlock(block.data(), Bytes(standard), static_cast<int>(standard.size()));
    // EVP_DecodeBlock counts the padding as decoded zero bytes, so they are taken off: "YQ"
    // becomes "YQ==", which yields 3, less 2, leaving the one byte "a".
    if (written < 0 || static_cast<size_t>(written) < padding)
        return false;
    std::string decoded(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(written) - padding);
    // "YR" also decodes to "a", but encodes back as "YQ", so it is refused here.
    if (Base64UrlEncode(decoded) != text)
        return false;
    *bytes = decoded;
    return true;
}

std::string Base64UrlEncode(const std::string& bytes)
{
    // Every started group of three bytes takes four characters, and the extra byte holds the
    // terminating null that EVP_EncodeBlock writes but does not count.
    std::vector<unsigned char> block(4 * ((bytes.size() + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(block.data(), Bytes(bytes), static_cast<int>(bytes.size()));
    std::string out(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(written));
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return out;
}

bool SplitToken(const std::string& token, TokenParts* parts)
{
    const size_t first = token.find('.');
    if (first == std::string::npos)
        return false;
    const size_t second = token.find('.', first + 1);
    // A third full stop is refused, but empty segments are not: "a.b." gives the signature "" and
    // the signing input "a.b". parts is written only once the token has passed.
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return false;
    parts->header = token.substr(0, first);
    parts->payload = token.substr(first + 1, second - first - 1);
    parts->signature = token.substr(second + 1);
    parts->signingInput = token.substr(0, second);
    return true;
}

std::string HmacOf(const EVP_MD* digest, const std::string& key, const std::string& data)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(digest, key.data(), static_cast<int>(key.size()), Bytes(data), data.size(), mac, &length) == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(mac), length);
}

std::string RsaSignatureOf(const std::string& privatePem, const EVP_MD* digest, const std::string& data)
{
    Pkey key = PrivateKeyFromPem(privatePem);
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, digest, nullptr, key.get()) != 1)
        return std::string();
    // The first call, with no output buffer, asks only for the largest signature size; the second
    // signs and sets length to the size actually used, to which the string is then cut.
    size_t length = 0;
    if (EVP_DigestSign(ctx.get(), nullptr, &length, Bytes(data), data.size()) != 1)
        return std::string();
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(&signature[0]), &length, Bytes(data),
                       data.size()) != 1)
        return std::string();
    signature.resize(length);
    return signature;
}

bool VerifyWithPublicKey(const std::string& publicPem, const EVP_MD* digest, const std::string& data,
                         const std::string& signature)
{
    Pkey key = PublicKeyFromPem(publicPem);
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, digest, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a good signature. Errors can come back negative, which would count as true if
    // the result were returned directly.
    return EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(), Bytes(data), data.size()) == 1;
}

bool VerifyRsaPssSignature(const std::string& publicPem, const EVP_MD* digest, const std::string& data,
                           const std::string& signature)
{
    Pkey key = PublicKeyFromPem(publicPem);
    MdCtx ctx(EVP_MD_CTX_new());
    // This context belongs to ctx and is not freed here. The PSS settings go on it after the init
    // call that supplies it and before verification, since RSA keys otherwise default to PKCS #1
    // v1.5 padding.
    EVP_PKEY_CTX* keyContext = nullptr;
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), &keyContext, digest, nullptr, key.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) != 1
        || EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, EVP_MD_get_size(digest)) != 1
        || EVP_PKEY_CTX_set_rsa_mgf1_md(keyContext, digest) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(), Bytes(data), data.size()) == 1;
}

bool VerifyEcdsaRawSignature(const std::string& publicPem, const EVP_MD* digest, const std::string& data,
                             const std::string& rs)
{
    if (rs.empty() || rs.size() % 2 != 0)
        return false;
    // R and S have equal width, so 64 bytes split into 32 and 32. The leading zeros that pad a
    // short number vanish in the BIGNUM.
    const int half = static_cast<int>(rs.size() / 2);
    BIGNUM* r = BN_bin2bn(Bytes(rs), half, nullptr);
    BIGNUM* s = BN_bin2bn(Bytes(rs) + half, half, nullptr);
    std::unique_ptr<ECDSA_SIG, SigFree> pair(ECDSA_SIG_new());
    // Once ECDSA_SIG_set0 succeeds, the pair owns r and s and frees them; until then they belong
    // to this function. BN_free accepts null, so one branch serves every failure.
    if (r == nullptr || s == nullptr || !pair || ECDSA_SIG_set0(pair.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    // A null pointer makes i2d_ECDSA_SIG allocate the DER buffer itself, which is why it is copied
    // and then released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(pair.get(), &der);
    if (length <= 0)
        return false;
    const std::string derText(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    return VerifyWithPublicKey(publicPem, digest, data, derText);
}

} // namespace jwtgen_test
