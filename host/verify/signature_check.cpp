#include "host/verify/signature_check.h"
#include "host/shared/openssl_owned.h"

#include <string.h>

#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace jwtgen_host {
namespace {

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

SignatureCheck CheckHmac(const Algorithm& algorithm, const VerifyKey& key, const std::string& input,
    const std::string& signature, std::string* why)
{
    std::unique_ptr<EVP_MAC, FreeMac> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    std::unique_ptr<EVP_MAC_CTX, FreeMacContext> context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!context)
        return SignatureCheck::Failed;
    char digest[16];
    strcpy(digest, algorithm.digest);
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    unsigned char computed[EVP_MAX_MD_SIZE];
    size_t computedSize = 0;
    if (EVP_MAC_init(context.get(), reinterpret_cast<const unsigned char*>(key.secret.data()), key.secret.size(),
            params) != 1
        || EVP_MAC_update(context.get(), Bytes(input), input.size()) != 1
        || EVP_MAC_final(context.get(), computed, &computedSize, sizeof computed) != 1)
        return SignatureCheck::Failed;
    // The width is no secret; the bytes are compared in constant time.
    const bool same = signature.size() == computedSize && CRYPTO_memcmp(computed, signature.data(), computedSize) == 0;
    if (!same)
        *why = signature.size() == computedSize ? "the MAC does not match: the token was changed, or made with "
                                                  "another secret"
                                                : "the MAC is " + std::to_string(signature.size()) + " bytes, where "
                + algorithm.name + " makes " + std::to_string(computedSize);
    return same ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

// A compact token's ECDSA signature is R and S, each as wide as the curve's
// order, side by side; libcrypto checks DER, so it is rewritten as that.
bool EcdsaToDer(const VerifyKey& key, const std::string& signature, std::string* der, std::string* why)
{
    const size_t width = static_cast<size_t>((EVP_PKEY_get_bits(key.publicKey.get()) + 7) / 8);
    if (signature.size() != 2 * width) {
        *why = "the signature is " + std::to_string(signature.size()) + " bytes, where a signature on " + key.curve
            + " is exactly " + std::to_string(2 * width) + " (R and S, not DER)";
        return false;
    }
    std::unique_ptr<BIGNUM, FreeBignum> r(BN_bin2bn(Bytes(signature), static_cast<int>(width), nullptr));
    std::unique_ptr<BIGNUM, FreeBignum> s(BN_bin2bn(Bytes(signature) + width, static_cast<int>(width), nullptr));
    std::unique_ptr<ECDSA_SIG, FreeEcdsaSignature> pair(ECDSA_SIG_new());
    if (!r || !s || !pair || ECDSA_SIG_set0(pair.get(), r.get(), s.get()) != 1)
        return false;
    // The pair owns R and S now.
    r.release();
    s.release();
    unsigned char* encoded = nullptr;
    const int size = i2d_ECDSA_SIG(pair.get(), &encoded);
    if (size <= 0)
        return false;
    der->assign(reinterpret_cast<const char*>(encoded), static_cast<size_t>(size));
    OPENSSL_free(encoded);
    return true;
}

// An RSA signature padded as algorithm says: PKCS #1 v1.5, or PSS with
// MGF1 on the same digest and a salt exactly as long as it (RFC 7518 3.5),
// so a signature with any other salt is not one of PS*.
bool SetRsaPadding(const Algorithm& algorithm, EVP_PKEY_CTX* context)
{
    if (algorithm.padding != JWT::Jws::Padding::Pss)
        return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1;
    return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PSS_PADDING) == 1
        && EVP_PKEY_CTX_set_rsa_pss_saltlen(context, RSA_PSS_SALTLEN_DIGEST) == 1
        && EVP_PKEY_CTX_set_rsa_mgf1_md_name(context, algorithm.digest, nullptr) == 1;
}

// The width a signature by key must have: the table's for EdDSA, the
// modulus's for RSA.
size_t SignatureWidth(const Algorithm& algorithm, const VerifyKey& key)
{
    return algorithm.signatureBytes != 0 ? algorithm.signatureBytes
                                         : static_cast<size_t>(EVP_PKEY_get_size(key.publicKey.get()));
}

SignatureCheck CheckPublicKey(const Algorithm& algorithm, const VerifyKey& key, const std::string& input,
    const std::string& signature, std::string* why)
{
    std::string checked = signature;
    if (key.kind == KeyKind::Ec) {
        if (!EcdsaToDer(key, signature, &checked, why))
            return why->empty() ? SignatureCheck::Failed : SignatureCheck::Invalid;
    } else if (signature.size() != SignatureWidth(algorithm, key)) {
        *why = "the signature is " + std::to_string(signature.size()) + " bytes, where one by " + DescribeKey(key)
            + " is " + std::to_string(SignatureWidth(algorithm, key));
        return SignatureCheck::Invalid;
    }
    // EdDSA hashes inside: it takes no digest (the table's is null) and is
    // checked in one call.
    std::unique_ptr<EVP_MD_CTX, FreeDigestContext> context(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyContext = nullptr;
    if (!context
        || EVP_DigestVerifyInit_ex(context.get(), &keyContext, algorithm.digest, nullptr, nullptr,
               key.publicKey.get(), nullptr) != 1
        || (key.kind == KeyKind::Rsa && !SetRsaPadding(algorithm, keyContext)))
        return SignatureCheck::Failed;
    const int verified = EVP_DigestVerify(context.get(), Bytes(checked), checked.size(), Bytes(input), input.size());
    if (verified == 1)
        return SignatureCheck::Valid;
    *why = "the signature does not match: the token was changed, or signed with another key";
    return SignatureCheck::Invalid;
}

} // namespace

SignatureCheck CheckSignature(const Algorithm& algorithm, const VerifyKey& key, const std::string& signingInput,
    const std::string& signature, std::string* why)
{
    why->clear();
    const SignatureCheck result = key.kind == KeyKind::Secret ? CheckHmac(algorithm, key, signingInput, signature, why)
                                                              : CheckPublicKey(algorithm, key, signingInput, signature, why);
    ERR_clear_error();
    return result;
}

} // namespace jwtgen_host
