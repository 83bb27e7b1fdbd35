// libFuzzer target: jwtgen verify's judgement of a token, the untrusted
// text an attacker chooses, against every kind of key it takes.
//
// Each input is a token, judged with all algorithms allowed by each of an
// HMAC secret, an RSA 2048 public key, EC public keys on the three curves
// and an Ed25519 public key. Beyond what the sanitizers catch, it requires:
//   - a token judged valid names, in its header, exactly the algorithm it
//     was checked by, that algorithm fits the key, and its signature holds
//     by an independent check with OpenSSL (tests/support/verify);
//   - a valid token with one bit of its signature changed is not valid,
//     and neither is the same token when --alg leaves its algorithm out;
//   - a token judged valid is the one spelling of its bytes: each part
//     base64url without padding or stray low bits, nothing around it but
//     white space;
//   - the judgement is the same when asked twice;
//   - a refusal always says why.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "host/shared/algorithms.h"
#include "host/shared/token_decoder.h"
#include "host/verify/token_verifier.h"
#include "host/verify/verify_key.h"
#include "support/verify.h"

namespace {

// The secret the seed corpus's HMAC tokens are made with.
const char kSecret[] = "peer secret, shared by every maker";
// Inside the seed tokens' lifetime, so that their claims hold.
constexpr int64_t kNow = 1767225660;

struct Key {
    std::string publicPem;  // empty for the secret
    jwtgen_host::VerifyKey key;
};

std::vector<std::unique_ptr<Key>> MakeKeys()
{
    std::vector<std::unique_ptr<Key>> keys;
    auto secret = std::make_unique<Key>();
    secret->key.kind = jwtgen_host::KeyKind::Secret;
    if (!secret->key.secret.Resize(strlen(kSecret)))
        abort();
    memcpy(secret->key.secret.data(), kSecret, strlen(kSecret));
    keys.push_back(std::move(secret));
    for (const char* name : {"rsa2048_public.pem", "ec_p256_public.pem", "ec_p384_public.pem", "ec_p521_public.pem",
             "ed25519_public.pem"}) {
        auto key = std::make_unique<Key>();
        key->publicPem = jwtgen_test::ReadTestKey(name);
        std::string error;
        if (!jwtgen_host::ReadPublicKey(key->publicPem.data(), key->publicPem.size(), &key->key, &error)) {
            fprintf(stderr, "verify fuzzer: %s: %s\n", name, error.c_str());
            abort();
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

const std::vector<std::unique_ptr<Key>>& Keys()
{
    static const std::vector<std::unique_ptr<Key>> keys = MakeKeys();
    return keys;
}

std::vector<const jwtgen_host::Algorithm*> AllAlgorithms()
{
    std::vector<const jwtgen_host::Algorithm*> all;
    for (const jwtgen_host::Algorithm& algorithm : JWT::Jws::kAlgorithms)
        all.push_back(&algorithm);
    return all;
}

void Fail(const char* what, const std::string& token)
{
    fprintf(stderr, "verify fuzzer: %s\ntoken: %s\n", what, token.c_str());
    abort();
}

const EVP_MD* DigestOf(const jwtgen_host::Algorithm& algorithm)
{
    const std::string name = algorithm.name;
    return name.find("256") != std::string::npos ? EVP_sha256()
        : name.find("384") != std::string::npos  ? EVP_sha384()
                                                  : EVP_sha512();
}

// The signature checked again, by the test's own OpenSSL path.
bool HoldsIndependently(const jwtgen_host::Algorithm& algorithm, const Key& key, const jwtgen_host::ParsedToken& token)
{
    switch (jwtgen_host::KeyFor(algorithm)) {
    case jwtgen_host::KeyKind::None:
        return token.signature.empty();
    case jwtgen_host::KeyKind::Secret:
        return jwtgen_test::HmacOf(DigestOf(algorithm), kSecret, token.signingInput) == token.signature;
    case jwtgen_host::KeyKind::Rsa:
        // PS256 and the like by their name, not by the table's padding.
        if (std::string(algorithm.name).rfind("PS", 0) == 0)
            return jwtgen_test::VerifyRsaPssSignature(key.publicPem, DigestOf(algorithm), token.signingInput,
                token.signature);
        return jwtgen_test::VerifyWithPublicKey(key.publicPem, DigestOf(algorithm), token.signingInput, token.signature);
    case jwtgen_host::KeyKind::Ec:
        return jwtgen_test::VerifyEcdsaRawSignature(key.publicPem, DigestOf(algorithm), token.signingInput,
            token.signature);
    case jwtgen_host::KeyKind::Edwards:
        return jwtgen_test::VerifyWithPublicKey(key.publicPem, nullptr, token.signingInput, token.signature);
    }
    return false;
}

// Whether input, less the white space around it, is the canonical text of
// the token's parts, by the test's own codec.
bool IsCanonicalText(const std::string& input, const jwtgen_host::ParsedToken& token)
{
    const char* const space = " \t\r\n";
    const size_t first = input.find_first_not_of(space);
    const size_t last = input.find_last_not_of(space);
    const std::string text = first == std::string::npos ? std::string() : input.substr(first, last - first + 1);
    jwtgen_test::TokenParts parts;
    std::string header;
    std::string payload;
    if (!jwtgen_test::SplitToken(text, &parts) || !jwtgen_test::Base64UrlDecode(parts.header, &header)
        || !jwtgen_test::Base64UrlDecode(parts.payload, &payload))
        return false;
    return jwtgen_test::Base64UrlEncode(header) + "." + jwtgen_test::Base64UrlEncode(payload) + "."
        + jwtgen_test::Base64UrlEncode(token.signature) == text;
}

void Judge(const std::string& input, const jwtgen_host::ParsedToken& token, const Key& key)
{
    jwtgen_host::VerifyRequest request;
    request.allowed = AllAlgorithms();
    request.key = &key.key;
    request.claims.now = kNow;
    const jwtgen_host::Algorithm* used = nullptr;
    std::string reason;
    const jwtgen_host::Verdict verdict = jwtgen_host::VerifyParsedToken(token, request, &used, &reason);
    const jwtgen_host::Algorithm* again = nullptr;
    std::string reasonAgain;
    if (jwtgen_host::VerifyParsedToken(token, request, &again, &reasonAgain) != verdict || reason != reasonAgain)
        Fail("two judgements of one token differ", input);
    if (verdict != jwtgen_host::Verdict::Valid) {
        if (reason.empty())
            Fail("a token is refused without a reason", input);
        return;
    }
    const char* alg = json_string_value(json_object_get(token.header.get(), "alg"));
    std::string why;
    if (used == nullptr || alg == nullptr || strcmp(alg, used->name) != 0 || !jwtgen_host::KeyFits(*used, key.key, &why))
        Fail("a valid token was checked by an algorithm other than its header's, or one unfit for the key", input);
    if (!HoldsIndependently(*used, key, token))
        Fail("a token judged valid does not hold by OpenSSL's own check", input);
    if (!IsCanonicalText(input, token))
        Fail("a token judged valid is not the canonical spelling of its parts", input);

    if (!token.signature.empty()) {
        jwtgen_host::ParsedToken changed;
        changed.signingInput = token.signingInput;
        changed.signature = token.signature;
        changed.signature[changed.signature.size() - 1] ^= 0x01;
        changed.header.reset(json_incref(token.header.get()));
        changed.payload.reset(json_incref(token.payload.get()));
        if (jwtgen_host::VerifyParsedToken(changed, request, &again, &reasonAgain) == jwtgen_host::Verdict::Valid)
            Fail("a valid token with one bit of its signature changed is valid too", input);
    }
    std::vector<const jwtgen_host::Algorithm*> others;
    for (const jwtgen_host::Algorithm* algorithm : request.allowed) {
        if (algorithm != used)
            others.push_back(algorithm);
    }
    request.allowed = others;
    if (jwtgen_host::VerifyParsedToken(token, request, &again, &reasonAgain) == jwtgen_host::Verdict::Valid)
        Fail("a token is valid although --alg leaves its algorithm out", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    jwtgen_host::ParsedToken token;
    std::string error;
    if (!jwtgen_host::ParseToken(input, "verify", &token, &error)) {
        if (error.rfind("verify: ", 0) != 0)
            Fail("a refusal that does not name verify", input);
        return 0;
    }
    for (const std::unique_ptr<Key>& key : Keys())
        Judge(input, token, *key);
    return 0;
}
