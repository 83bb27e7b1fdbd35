// GenerateToken at the boundary: the unsigned token and the readable dump
// byte for byte, every algorithm's token checked by OpenSSL in the test
// (HMAC recomputed, RSA recomputed and verified, ECDSA verified from R || S
// with the public key), and the refusals that must leave the last text in
// place.
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

const char kHmacSecret[] = "fixed-secret";

// The fixed claims and their payload, encoded with the openssl command
// (printf '%s' "$payload" | basenc --base64url).
const char kPayload[] = R"({"exp":1700000000,"iat":1690000000,"iss":"jwtgen","sub":"alice"})";
const char kPayloadSegment[] = "eyJleHAiOjE3MDAwMDAwMDAsImlhdCI6MTY5MDAwMDAwMCwiaXNzIjoiand0Z2VuIiwic3ViIjoiYWxpY2UifQ";

void SetFixedClaims(IJWTGenerator* generator)
{
    ASSERT_EQ(generator->SetSubject(H("alice").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetIssuer(H("jwtgen").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetExpiration(1700000000), JWT_OK);
    ASSERT_EQ(generator->SetIssuedAt(1690000000), JWT_OK);
}

enum class Family { Hmac, Rsa, Ecdsa };

// A key, the algorithm it signs for, and what checks its signature: the
// public key, and the width the key gives a signature (the modulus, or the
// curve's R || S). privateKey is a file under tests/keys, or for HMAC,
// which has no public key, the secret itself.
struct KeyCase {
    const char* privateKey;
    const char* publicKey;
    int32_t code;
    size_t signatureBytes;
};

struct Signing {
    const char* name;
    Family family;
    const EVP_MD* (*digest)();
    KeyCase key;  // what the tests of every algorithm sign with
    size_t signatureChars;
    const char* headerSegment;  // basenc --base64url of {"typ":"JWT","alg":"<name>"}
    const char* hmacSignature;  // openssl dgst -hmac fixed-secret over the fixed claims
};

// Indexed by code - 1.
const Signing kSignings[] = {
    {"HS256", Family::Hmac, EVP_sha256, {kHmacSecret, nullptr, 1, 32}, 43, "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9",
     "jI-bO8C5On2lKrwREo9lBhCdLbRz-8kvlgvNvG09ymY"},
    {"HS384", Family::Hmac, EVP_sha384, {kHmacSecret, nullptr, 2, 48}, 64, "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzM4NCJ9",
     "bEmGTeFKQEkYPgrdLtBiEE2TxCBquwpqRwcu01y3tyqrX-hn6RbexNZm4tR4GtgO"},
    {"HS512", Family::Hmac, EVP_sha512, {kHmacSecret, nullptr, 3, 64}, 86, "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzUxMiJ9",
     "SMT-4gtUSlOVGlCERI9PgL0vi4ybfF_DR_DnhGIAwqKMXBUsXQj_ILfaTYMxbQckpao6RBKGkFcLUpUigovQPw"},
    {"RS256", Family::Rsa, EVP_sha256, {"rsa2048_traditional.pem", "rsa2048_public.pem", 4, 256}, 342,
     "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9", nullptr},
    {"RS384", Family::Rsa, EVP_sha384, {"rsa2048_traditional.pem", "rsa2048_public.pem", 5, 256}, 342,
     "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzM4NCJ9", nullptr},
    {"RS512", Family::Rsa, EVP_sha512, {"rsa2048_traditional.pem", "rsa2048_public.pem", 6, 256}, 342,
     "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzUxMiJ9", nullptr},
    {"ES256", Family::Ecdsa, EVP_sha256, {"ec_p256_traditional.pem", "ec_p256_public.pem", 7, 64}, 86,
     "eyJ0eXAiOiJKV1QiLCJhbGciOiJFUzI1NiJ9", nullptr},
    {"ES384", Family::Ecdsa, EVP_sha384, {"ec_p384_traditional.pem", "ec_p384_public.pem", 8, 96}, 128,
     "eyJ0eXAiOiJKV1QiLCJhbGciOiJFUzM4NCJ9", nullptr},
    {"ES512", Family::Ecdsa, EVP_sha512, {"ec_p521_traditional.pem", "ec_p521_public.pem", 9, 132}, 176,
     "eyJ0eXAiOiJKV1QiLCJhbGciOiJFUzUxMiJ9", nullptr},
};

const Signing& SigningOf(int32_t code) { return kSignings[code - 1]; }

std::string KeyTextOf(const KeyCase& key)
{
    return key.publicKey != nullptr ? ReadTestKey(key.privateKey) : std::string(key.privateKey);
}

// The signature of token checked by the independent path of the key's
// algorithm.
void ExpectValidSignature(const std::string& token, const KeyCase& key)
{
    const Signing& signing = SigningOf(key.code);
    const EVP_MD* digest = signing.digest();
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts)) << token;
    std::string signature;
    ASSERT_TRUE(Base64UrlDecode(parts.signature, &signature)) << parts.signature;
    EXPECT_EQ(signature.size(), key.signatureBytes);
    switch (signing.family) {
    case Family::Hmac:
        EXPECT_EQ(signature, HmacOf(digest, KeyTextOf(key), parts.signingInput));
        break;
    case Family::Rsa:
        // PKCS #1 v1.5 is deterministic: the very bytes, and they verify.
        EXPECT_EQ(signature, RsaSignatureOf(KeyTextOf(key), digest, parts.signingInput));
        EXPECT_TRUE(VerifyWithPublicKey(ReadTestKey(key.publicKey), digest, parts.signingInput, signature));
        break;
    case Family::Ecdsa:
        EXPECT_TRUE(VerifyEcdsaRawSignature(ReadTestKey(key.publicKey), digest, parts.signingInput, signature));
        break;
    }
}

TEST(TokenOutput, NewGeneratorGivesTheUnsignedTokenAndDump)
{
    GeneratorPtr generator = NewGenerator();
    const std::string token = ExpectEncoded(generator.get());
    EXPECT_EQ(token, "eyJhbGciOiJub25lIn0.e30.");
    EXPECT_EQ(token.size(), 24u);
    EXPECT_EQ(ExpectDump(generator.get()), R"({"alg":"none"}.{})");
}

TEST(TokenOutput, Hs256WithoutClaimsIs84Characters)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetKey(H(kHmacSecret).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
    const std::string token = ExpectEncoded(generator.get());
    EXPECT_EQ(token.size(), 84u);
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    EXPECT_EQ(parts.header, "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9");
    EXPECT_EQ(parts.payload, "e30");
    ExpectValidSignature(token, kSignings[0].key);
}

// Every algorithm over the same claims: exact header and payload segments,
// a signature of the right width that OpenSSL accepts, the dump, and the
// same text again on a second call (a new, equally valid one for ECDSA).
TEST(TokenOutput, EveryAlgorithmSignsTheFixedClaims)
{
    for (const Signing& signing : kSignings) {
        SCOPED_TRACE(signing.name);
        GeneratorPtr generator = NewGenerator();
        SetFixedClaims(generator.get());
        ASSERT_EQ(generator->SetKey(H(KeyTextOf(signing.key)).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(signing.key.code), JWT_OK);

        const std::string token = ExpectEncoded(generator.get());
        TokenParts parts;
        ASSERT_TRUE(SplitToken(token, &parts)) << token;
        EXPECT_EQ(parts.header, signing.headerSegment);
        EXPECT_EQ(parts.payload, kPayloadSegment);
        EXPECT_EQ(parts.signature.size(), signing.signatureChars);
        EXPECT_EQ(token.find('='), std::string::npos);
        ExpectValidSignature(token, signing.key);
        if (signing.hmacSignature != nullptr) {
            EXPECT_EQ(parts.signature, signing.hmacSignature);
        }

        EXPECT_EQ(ExpectDump(generator.get()),
                  std::string(R"({"typ":"JWT","alg":")") + signing.name + R"("}.)" + kPayload);

        const std::string again = ExpectEncoded(generator.get());
        if (signing.family == Family::Ecdsa) {
            EXPECT_NE(again, token);
            ExpectValidSignature(again, signing.key);
        } else {
            EXPECT_EQ(again, token);
        }
        EXPECT_EQ(generator->SetAlgorithm(signing.key.code), JWT_OK);
        if (signing.family != Family::Ecdsa) {
            EXPECT_EQ(ExpectEncoded(generator.get()), token);
        }
    }
}

// The traditional form (with or without curve parameters in front) and
// PKCS #8 both sign, each curve with its own algorithm, whose width it sets.
TEST(TokenOutput, EveryKeyFormSignsAndTheCurveSetsTheWidth)
{
    const KeyCase forms[] = {
        {"rsa2048_traditional.pem", "rsa2048_public.pem", 4, 256},
        {"rsa2048_pkcs8.pem", "rsa2048_public.pem", 4, 256},
        {"rsa2048_pkcs8.pem", "rsa2048_public.pem", 6, 256},
        {"ec_p256_traditional.pem", "ec_p256_public.pem", 7, 64},
        {"ec_p256_with_parameters.pem", "ec_p256_public.pem", 7, 64},
        {"ec_p256_pkcs8.pem", "ec_p256_public.pem", 7, 64},
        {"ec_p256_explicit.pem", "ec_p256_public.pem", 7, 64},
        {"ec_p384_traditional.pem", "ec_p384_public.pem", 8, 96},
        {"ec_p384_with_parameters.pem", "ec_p384_public.pem", 8, 96},
        {"ec_p384_pkcs8.pem", "ec_p384_public.pem", 8, 96},
        {"ec_p521_traditional.pem", "ec_p521_public.pem", 9, 132},
        {"ec_p521_with_parameters.pem", "ec_p521_public.pem", 9, 132},
        {"ec_p521_pkcs8.pem", "ec_p521_public.pem", 9, 132},
        // A modulus larger than the usual: the signature is as long as it is.
        {"rsa4096_pkcs8.pem", "rsa4096_public.pem", 4, 512},
        {"rsa4096_pkcs8.pem", "rsa4096_public.pem", 6, 512},
    };
    for (const KeyCase& form : forms) {
        SCOPED_TRACE(::testing::Message() << form.privateKey << ", code " << form.code);
        GeneratorPtr generator = NewGenerator();
        SetFixedClaims(generator.get());
        ASSERT_EQ(generator->SetKey(H(KeyTextOf(form)).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(form.code), JWT_OK);
        const std::string token = ExpectEncoded(generator.get());
        EXPECT_EQ(token.find('='), std::string::npos);
        ExpectValidSignature(token, form);
    }

    // RSA signatures are deterministic, so both forms of one key give one token.
    std::string tokens[2];
    const char* const rsaForms[] = {"rsa2048_traditional.pem", "rsa2048_pkcs8.pem"};
    for (int i = 0; i < 2; ++i) {
        GeneratorPtr generator = NewGenerator();
        SetFixedClaims(generator.get());
        ASSERT_EQ(generator->SetKey(H(ReadTestKey(rsaForms[i])).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_RS384), JWT_OK);
        tokens[i] = ExpectEncoded(generator.get());
    }
    EXPECT_EQ(tokens[0], tokens[1]);
}

// Key text as a Windows host tends to hold it: CRLF line ends, a leading
// byte-order mark (dropped on conversion), text around the block.
TEST(TokenOutput, PemKeyTextInTheFormsAHostHoldsItSigns)
{
    const auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const KeyCase rsaKey = {"rsa2048_traditional.pem", "rsa2048_public.pem", JWT::JWT_ALGORITHM_RS256, 256};
    const KeyCase ecKey = {"ec_p384_pkcs8.pem", "ec_p384_public.pem", JWT::JWT_ALGORITHM_ES384, 96};
    const std::string rsa = KeyTextOf(rsaKey);
    const std::string ec = KeyTextOf(ecKey);
    const struct {
        const char* label;
        HostString keyText;
        const KeyCase& key;
    } keys[] = {
        {"RSA, CRLF", H(crlf(rsa)), rsaKey},
        {"EC PKCS#8, CRLF", H(crlf(ec)), ecKey},
        {"RSA, byte-order mark", HostString{0xFEFF} + H(rsa), rsaKey},
        {"EC, text before and after", H("key for the test service\n" + ec + "\n-- end\n"), ecKey},
        {"RSA, no final line break", H(rsa.substr(0, rsa.size() - 1)), rsaKey},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.label);
        GeneratorPtr generator = NewGenerator();
        SetFixedClaims(generator.get());
        ASSERT_EQ(generator->SetKey(key.keyText.c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(key.key.code), JWT_OK);
        ExpectValidSignature(ExpectEncoded(generator.get()), key.key);
    }
}

// R and S are each padded to the curve's width: about one signature in 128
// on P-256 (one in two on P-521) has a half with a leading zero byte.
TEST(TokenOutput, EcdsaHalvesKeepTheirFullWidth)
{
    const struct {
        KeyCase key;
        int rounds;
    } curves[] = {
        {{"ec_p256_traditional.pem", "ec_p256_public.pem", 7, 64}, 600},
        {{"ec_p384_traditional.pem", "ec_p384_public.pem", 8, 96}, 100},
        {{"ec_p521_traditional.pem", "ec_p521_public.pem", 9, 132}, 50},
    };
    for (const auto& curve : curves) {
        SCOPED_TRACE(curve.key.privateKey);
        GeneratorPtr generator = NewGenerator();
        ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
        ASSERT_EQ(generator->SetKey(H(KeyTextOf(curve.key)).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(curve.key.code), JWT_OK);
        int leadingZeros = 0;
        for (int round = 0; round < curve.rounds && !::testing::Test::HasFailure(); ++round) {
            const std::string token = ExpectEncoded(generator.get());
            ExpectValidSignature(token, curve.key);
            TokenParts parts;
            std::string rs;
            if (SplitToken(token, &parts) && Base64UrlDecode(parts.signature, &rs) &&
                rs.size() == curve.key.signatureBytes)
                leadingZeros += (rs[0] == 0) + (rs[rs.size() / 2] == 0);
        }
        // Not an expectation on chance: only a note that the padded case ran.
        RecordProperty(std::string("leading_zero_halves_") + curve.key.privateKey, leadingZeros);
    }
}

// One generator taken through every family and a change of curve: the
// state derived from one key and algorithm never signs for the next.
TEST(TokenOutput, EachSetAlgorithmSignsWithTheKeyAndDigestJustLoaded)
{
    struct Step {
        KeyCase key;
        bool signs = true;
    };
    const Step steps[] = {
        {{"one", nullptr, 1, 32}},
        {{"one", nullptr, 3, 64}},
        {{"two", nullptr, 3, 64}},
        {{"rsa2048_traditional.pem", "rsa2048_public.pem", 4, 256}},
        {{"rsa2048_traditional.pem", "rsa2048_public.pem", 6, 256}},
        {{"ec_p256_pkcs8.pem", "ec_p256_public.pem", 7, 64}},
        // A key on another curve than the algorithm's does not sign, and
        // the same key under its own algorithm does.
        {{"ec_p384_pkcs8.pem", "ec_p384_public.pem", 7, 96}, false},
        {{"ec_p384_pkcs8.pem", "ec_p384_public.pem", 8, 96}},
        {{"ec_p521_traditional.pem", "ec_p521_public.pem", 9, 132}},
        {{"rsa2048_pkcs8.pem", "rsa2048_public.pem", 5, 256}},
        {{"three", nullptr, 2, 48}},
    };
    GeneratorPtr generator = NewGenerator();
    SetFixedClaims(generator.get());
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.key.privateKey << ", code " << step.key.code);
        ASSERT_EQ(generator->SetKey(H(KeyTextOf(step.key)).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(step.key.code), JWT_OK);
        for (int round = 0; round < 2 && !step.signs; ++round) {
            const HostChar* token = kUntouchedText;
            EXPECT_EQ(generator->GenerateToken(&token, true), JWT_ERR_GENERATE);
            EXPECT_EQ(token, kUntouchedText);
        }
        for (int round = 0; round < 2 && step.signs; ++round)
            ExpectValidSignature(ExpectEncoded(generator.get()), step.key);
    }
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_NONE), JWT_OK);
    EXPECT_EQ(ExpectEncoded(generator.get()), std::string("eyJhbGciOiJub25lIn0.") + kPayloadSegment + ".");
}

// Printable ASCII (one byte each in UTF-8), a different byte sequence for
// each length and salt, so a key cut short or padded wrongly shows.
std::string HmacKeyOf(size_t length, unsigned salt)
{
    std::string key(length, ' ');
    for (size_t i = 0; i < length; ++i)
        key[i] = static_cast<char>('!' + (i * 37 + length + salt * 11) % 94);
    return key;
}

// Keys around the digests' blocks (64 bytes for SHA-256, 128 for SHA-384
// and SHA-512; a longer key is hashed first), each MAC recomputed by
// OpenSSL: the first and second token of one generator, then a new key of
// the next length loaded between tokens.
TEST(TokenOutput, HmacKeysAroundTheBlockSign)
{
    const size_t lengths[] = {1, 31, 32, 63, 64, 65, 127, 128, 129, 200, 1000};
    const size_t count = sizeof lengths / sizeof lengths[0];
    for (const Signing& signing : kSignings) {
        if (signing.family != Family::Hmac)
            continue;
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(::testing::Message() << signing.name << ", key of " << lengths[i] << " bytes");
            const std::string first = HmacKeyOf(lengths[i], 0);
            const std::string next = HmacKeyOf(lengths[(i + 1) % count], 1);
            const KeyCase firstKey = {first.c_str(), nullptr, signing.key.code, signing.key.signatureBytes};
            const KeyCase nextKey = {next.c_str(), nullptr, signing.key.code, signing.key.signatureBytes};

            GeneratorPtr generator = NewGenerator();
            SetFixedClaims(generator.get());
            ASSERT_EQ(generator->SetKey(H(first).c_str()), JWT_OK);
            ASSERT_EQ(generator->SetAlgorithm(signing.key.code), JWT_OK);
            const std::string token = ExpectEncoded(generator.get());
            ExpectValidSignature(token, firstKey);
            EXPECT_EQ(ExpectEncoded(generator.get()), token);

            ASSERT_EQ(generator->SetKey(H(next).c_str()), JWT_OK);
            ASSERT_EQ(generator->SetAlgorithm(signing.key.code), JWT_OK);
            const std::string changed = ExpectEncoded(generator.get());
            ExpectValidSignature(changed, nextKey);
            EXPECT_NE(changed, token);
            EXPECT_EQ(ExpectEncoded(generator.get()), changed);
        }
    }
}

struct UnusableKey {
    const char* label;
    std::string keyText;
    int32_t code;
};

// A key that cannot sign for its algorithm is accepted by SetAlgorithm and
// refused only by the encoded form: -5, the out-pointer not written, the
// last text still at its address; the dump does not sign and succeeds.
// Among them are keys that would sign but that verifiers refuse for the
// algorithm (RFC 7518): an ECDSA key on another curve than the algorithm's
// (ES256 takes P-256, ES384 P-384, ES512 P-521), an RSA key under 2048 bits.
TEST(TokenOutput, KeyThatCannotSignFailsOnlyTheEncodedForm)
{
    const std::string rsa = ReadTestKey("rsa2048_traditional.pem");
    const std::string ec = ReadTestKey("ec_p256_traditional.pem");
    const UnusableKey keys[] = {
        {"EC key, RS256", ec, JWT::JWT_ALGORITHM_RS256},
        {"EC PKCS#8 key, RS512", ReadTestKey("ec_p384_pkcs8.pem"), JWT::JWT_ALGORITHM_RS512},
        {"RSA key, ES256", rsa, JWT::JWT_ALGORITHM_ES256},
        {"RSA PKCS#8 key, ES384", ReadTestKey("rsa2048_pkcs8.pem"), JWT::JWT_ALGORITHM_ES384},
        {"RSA-PSS key, RS256", ReadTestKey("rsa_pss_pkcs8.pem"), JWT::JWT_ALGORITHM_RS256},
        {"Ed25519 key, RS256", ReadTestKey("ed25519_pkcs8.pem"), JWT::JWT_ALGORITHM_RS256},
        {"Ed25519 key, ES256", ReadTestKey("ed25519_pkcs8.pem"), JWT::JWT_ALGORITHM_ES256},
        // The first private key decides, whatever follows it.
        {"DSA key before an RSA key, RS256", ReadTestKey("dsa_traditional.pem") + rsa, JWT::JWT_ALGORITHM_RS256},
        {"no PEM, RS256", "fixed-secret", JWT::JWT_ALGORITHM_RS256},
        {"no PEM, ES256", "fixed-secret", JWT::JWT_ALGORITHM_ES256},
        {"RSA public key, RS256", ReadTestKey("rsa2048_public.pem"), JWT::JWT_ALGORITHM_RS256},
        {"EC public key, ES256", ReadTestKey("ec_p256_public.pem"), JWT::JWT_ALGORITHM_ES256},
        {"curve parameters only, ES256", "-----BEGIN EC PARAMETERS-----\nBggqhkjOPQMBBw==\n-----END EC PARAMETERS-----\n",
         JWT::JWT_ALGORITHM_ES256},
        {"RSA key cut short, RS256", rsa.substr(0, rsa.size() / 2), JWT::JWT_ALGORITHM_RS256},
        {"RSA key, body damaged, RS256",
         rsa.substr(0, 200) + "!!!!" + rsa.substr(204), JWT::JWT_ALGORITHM_RS256},
        {"P-384 key, ES256", ReadTestKey("ec_p384_traditional.pem"), JWT::JWT_ALGORITHM_ES256},
        {"P-384 PKCS#8 key, ES256", ReadTestKey("ec_p384_pkcs8.pem"), JWT::JWT_ALGORITHM_ES256},
        {"P-384 key, ES512", ReadTestKey("ec_p384_traditional.pem"), JWT::JWT_ALGORITHM_ES512},
        {"P-256 key, ES384", ec, JWT::JWT_ALGORITHM_ES384},
        {"P-256 key, ES512", ec, JWT::JWT_ALGORITHM_ES512},
        {"P-521 key, ES256", ReadTestKey("ec_p521_traditional.pem"), JWT::JWT_ALGORITHM_ES256},
        {"P-521 key, ES384", ReadTestKey("ec_p521_pkcs8.pem"), JWT::JWT_ALGORITHM_ES384},
        {"secp256k1 key, ES256", ReadTestKey("ec_secp256k1_traditional.pem"), JWT::JWT_ALGORITHM_ES256},
        {"secp256k1 key, ES384", ReadTestKey("ec_secp256k1_traditional.pem"), JWT::JWT_ALGORITHM_ES384},
        {"RSA-1024 key, RS256", ReadTestKey("rsa1024_pkcs8.pem"), JWT::JWT_ALGORITHM_RS256},
        {"RSA-1024 key, RS384", ReadTestKey("rsa1024_pkcs8.pem"), JWT::JWT_ALGORITHM_RS384},
        {"RSA-1024 key, RS512", ReadTestKey("rsa1024_pkcs8.pem"), JWT::JWT_ALGORITHM_RS512},
    };
    for (const UnusableKey& key : keys) {
        SCOPED_TRACE(key.label);
        GeneratorPtr generator = NewGenerator();
        SetFixedClaims(generator.get());
        ASSERT_EQ(generator->SetKey(H(key.keyText).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(key.code), JWT_OK);

        const HostChar* dump = nullptr;
        ASSERT_EQ(generator->GenerateToken(&dump, false), JWT_OK);
        const std::string dumpText = U8(dump);
        EXPECT_EQ(dumpText, std::string(R"({"typ":"JWT","alg":")") + SigningOf(key.code).name + R"("}.)" + kPayload);

        for (int round = 0; round < 2; ++round) {
            // The host may use OpenSSL itself: the failure leaves nothing
            // on this thread's error queue.
            ERR_clear_error();
            const HostChar* token = kUntouchedText;
            EXPECT_EQ(generator->GenerateToken(&token, true), JWT_ERR_GENERATE);
            EXPECT_EQ(ERR_peek_error(), 0u);
            EXPECT_EQ(token, kUntouchedText);
            EXPECT_EQ(U8(dump), dumpText);
        }
        int32_t code = 0;
        EXPECT_EQ(generator->GetAlgorithm(&code), JWT_OK);
        EXPECT_EQ(code, key.code);
        EXPECT_EQ(ExpectDump(generator.get()), dumpText);
    }
}

// Keys under a pass phrase, each with an algorithm of its type.
struct EncryptedKey {
    const char* file;
    int32_t code;
};
const EncryptedKey kEncryptedKeys[] = {
    {"rsa2048_encrypted_pkcs8.pem", JWT::JWT_ALGORITHM_RS256},
    {"rsa2048_encrypted_traditional.pem", JWT::JWT_ALGORITHM_RS256},
    {"ec_p256_encrypted_traditional.pem", JWT::JWT_ALGORITHM_ES256},
};

#if !defined(_WIN32)
// What the child below reports through its exit status.
enum EncryptedOutcome : int {
    kRefused = 0,          // encoded -5, dump OK: what is wanted
    kSigned = 10,          // the pass phrase was read from somewhere
    kOtherStatus = 11,
    kDumpFailed = 12,
    kNoSetup = 13,
};

// Runs in a child with no controlling terminal, whose standard input holds
// the right pass phrase: a module that asked for one anywhere would find it
// and sign, and one that waited on a terminal would be cut off by the alarm.
[[noreturn]] void TryEncryptedKeyWithoutTerminal(const std::string& pem, int32_t code)
{
    int pipeEnds[2];
    const char phrase[] = "jwtgen-fixture\n";
    if (setsid() < 0 || pipe(pipeEnds) != 0 ||
        write(pipeEnds[1], phrase, sizeof phrase - 1) != static_cast<ssize_t>(sizeof phrase - 1) ||
        close(pipeEnds[1]) != 0 || dup2(pipeEnds[0], STDIN_FILENO) < 0)
        _exit(kNoSetup);
    alarm(20);

    GeneratorPtr generator = NewGenerator();
    generator->SetKey(H(pem).c_str());
    if (generator->SetAlgorithm(code) != JWT_OK)
        _exit(kOtherStatus);
    const HostChar* text = nullptr;
    const int32_t encoded = generator->GenerateToken(&text, true);
    if (encoded == JWT_OK)
        _exit(kSigned);
    if (encoded != JWT_ERR_GENERATE)
        _exit(kOtherStatus);
    if (generator->GenerateToken(&text, false) != JWT_OK)
        _exit(kDumpFailed);
    _exit(kRefused);
}

TEST(TokenOutput, EncryptedKeyIsRefusedWithoutAskingForAPassPhrase)
{
    for (const EncryptedKey& key : kEncryptedKeys) {
        SCOPED_TRACE(key.file);
        const std::string pem = ReadTestKey(key.file);
        EXPECT_EXIT(TryEncryptedKeyWithoutTerminal(pem, key.code), ::testing::ExitedWithCode(kRefused), "");
    }
}
#else
// Windows has no controlling terminal to take away; the refusal itself
// is the same.
TEST(TokenOutput, EncryptedKeyIsRefusedWithoutAskingForAPassPhrase)
{
    for (const EncryptedKey& key : kEncryptedKeys) {
        SCOPED_TRACE(key.file);
        GeneratorPtr generator = NewGenerator();
        ASSERT_EQ(generator->SetKey(H(ReadTestKey(key.file)).c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(key.code), JWT_OK);
        const HostChar* text = kUntouchedText;
        EXPECT_EQ(generator->GenerateToken(&text, true), JWT_ERR_GENERATE);
        EXPECT_EQ(text, kUntouchedText);
        EXPECT_EQ(generator->GenerateToken(&text, false), JWT_OK);
    }
}
#endif

// The flag is a 32-bit word: 0 is the dump, any other word the token.
TEST(TokenOutput, FlagWordSelectsTheForm)
{
    GeneratorPtr generator = NewGenerator();
    SetFixedClaims(generator.get());
    ASSERT_EQ(generator->SetKey(H(kHmacSecret).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
    const std::string token = std::string(kSignings[0].headerSegment) + "." + kPayloadSegment + "." +
                              kSignings[0].hmacSignature;
    const std::string dump = std::string(R"({"typ":"JWT","alg":"HS256"}.)") + kPayload;

    const struct {
        int32_t word;
        const std::string* expected;
    } flags[] = {
        {0, &dump}, {1, &token}, {2, &token}, {-1, &token}, {INT32_MIN, &token}, {0x100, &token}, {0, &dump},
    };
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.word);
        const HostChar* text = nullptr;
        ASSERT_EQ(CallSlot(generator.get(), kGenerateToken, &text, flag.word), JWT_OK);
        EXPECT_EQ(U8(text), *flag.expected);
    }
}

// Names sort byte by byte, in nested objects too: capitals, then "_",
// then small letters; array elements keep their order.
TEST(TokenOutput, PayloadMembersAreSortedByName)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetNotBefore(1), JWT_OK);
    ASSERT_EQ(generator->AddClaim(H("alpha").c_str(), H("x").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetJWTId(H("j").c_str()), JWT_OK);
    ASSERT_EQ(generator->AddClaim(H(R"({"obj":{"b":1,"a":[3,1],"A":2}})").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetIssuer(H("i").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetIssuedAt(2), JWT_OK);
    ASSERT_EQ(generator->AddClaim(H("_u").c_str(), true), JWT_OK);
    ASSERT_EQ(generator->SetExpiration(3), JWT_OK);
    ASSERT_EQ(generator->AddClaim(H("Zeta").c_str(), 1), JWT_OK);
    ASSERT_EQ(generator->SetAudience(H("a").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetKey(H(kHmacSecret).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);

    const std::string payload = R"({"Zeta":1,"_u":true,"alpha":"x","aud":"a","exp":3,"iat":2,"iss":"i",)"
                                R"("jti":"j","nbf":1,"obj":{"A":2,"a":[3,1],"b":1},"sub":"s"})";
    EXPECT_EQ(ExpectDump(generator.get()), std::string(R"({"typ":"JWT","alg":"HS256"}.)") + payload);

    const std::string token = ExpectEncoded(generator.get());
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    EXPECT_EQ(parts.payload, Base64UrlEncode(payload));
    ExpectValidSignature(token, kSignings[0].key);
}

// Runs body on a thread whose stack is far smaller than the claim below, so
// a buffer the size of the payload on the stack ends the program.
void OnSmallStack(void (*body)())
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, size_t{512} << 10), 0);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            (*static_cast<void (**)()>(argument))();
            return nullptr;
        },
        &body);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

void MakeTokensOfAFourMebibyteClaim()
{
    std::string value(size_t{4} << 20, 'a');
    for (size_t i = 0; i < value.size(); i += 61)
        value[i] = static_cast<char>('A' + i % 26);
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetSubject(H(value).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetKey(H(kHmacSecret).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS512), JWT_OK);

    const std::string payload = R"({"sub":")" + value + R"("})";
    EXPECT_EQ(ExpectDump(generator.get()), std::string(R"({"typ":"JWT","alg":"HS512"}.)") + payload);

    const std::string token = ExpectEncoded(generator.get());
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    EXPECT_EQ(parts.payload, Base64UrlEncode(payload));
    ExpectValidSignature(token, kSignings[2].key);

    // And with a PEM key.
    ASSERT_EQ(generator->SetKey(H(ReadTestKey("rsa2048_pkcs8.pem")).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_RS256), JWT_OK);
    ExpectValidSignature(ExpectEncoded(generator.get()), kSignings[3].key);
}

// The payload's text: JSON escapes where JSON needs them and nowhere else,
// reals always with a point or an exponent, literals as JSON writes them.
TEST(TokenOutput, PayloadTextIsCompactJson)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->AddClaim(H(R"({"s":"a/b\"c\\d\n\t\u0001","r":1.5,"two":2.0,"big":1e300,"tiny":1e-7,)"
                                    R"("neg":-0.0,"int":-42,"n":null,"f":false,"arr":[],"obj":{}})")
                                  .c_str()),
              JWT_OK);
    const std::string payload = R"({"arr":[],"big":1.0000000000000001e300,"f":false,"int":-42,"n":null,"neg":-0.0,)"
                                R"("obj":{},"r":1.5,"s":"a/b\"c\\d\n\t\u0001","tiny":9.9999999999999995e-8,"two":2.0})";
    EXPECT_EQ(ExpectDump(generator.get()), R"({"alg":"none"}.)" + payload);
    EXPECT_EQ(ExpectEncoded(generator.get()), "eyJhbGciOiJub25lIn0." + Base64UrlEncode(payload) + ".");
}

// Nothing in the output is bounded by a fixed buffer or the stack.
TEST(TokenOutput, FourMebibyteClaimMakesAToken)
{
    OnSmallStack(MakeTokensOfAFourMebibyteClaim);
}

// The dump holds the claim's UTF-8 bytes and cannot be handed out; the
// encoded token of the same claims is ASCII and can.
TEST(TokenOutput, NonAsciiClaimFailsOnlyTheDump)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetKey(H(kHmacSecret).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
    const HostChar* before = nullptr;
    ASSERT_EQ(generator->GenerateToken(&before, true), JWT_OK);
    const std::string beforeText = U8(before);

    ASSERT_EQ(generator->AddClaim(H(R"({"name":"caf\u00e9"})").c_str()), JWT_OK);
    const HostChar* dump = kUntouchedText;
    EXPECT_EQ(generator->GenerateToken(&dump, false), JWT_ERR_TEXT);
    EXPECT_EQ(dump, kUntouchedText);
    EXPECT_EQ(U8(before), beforeText);

    const std::string token = ExpectEncoded(generator.get());
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    std::string payload;
    ASSERT_TRUE(Base64UrlDecode(parts.payload, &payload));
    EXPECT_EQ(payload, "{\"name\":\"caf\xC3\xA9\"}");
    ExpectValidSignature(token, kSignings[0].key);
}

TEST(TokenOutput, NullOutPointerIsRefusedAndTheLastTextStays)
{
    GeneratorPtr generator = NewGenerator();
    SetFixedClaims(generator.get());
    const HostChar* last = nullptr;
    ASSERT_EQ(generator->GenerateToken(&last, false), JWT_OK);
    const std::string lastText = U8(last);
    for (int32_t word : {0, 1}) {
        EXPECT_EQ(CallSlot(generator.get(), kGenerateToken, static_cast<const HostChar**>(nullptr), word),
                  JWT_ERR_INVALID);
        EXPECT_EQ(U8(last), lastText);
    }
}

} // namespace
} // namespace jwtgen_test
