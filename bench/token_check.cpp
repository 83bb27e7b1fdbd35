/*
 * Judges a finished token and returns the first reason it fails, or an empty string when it
 * passes. The token is split into three segments, then the header's algorithm, the claims and the
 * signature are checked in that order, so a wrong claim is reported before a wrong signature.
 * Claims are compared as parsed JSON, so member order and spacing in the payload don't matter.
 */
#include "token_check.h"

#include <string.h>

#include <jansson.h>
#include <openssl/evp.h>

#include "bench_keys.h"
#include "floor_token.h"
#include "support/verify.h"

namespace jwtgen_bench {
namespace {

const EVP_MD* DigestOf(const char* algorithm)
{
    // Skips the two-letter prefix: "RS384" leaves "384" and picks SHA-384. Whatever is neither 384
    // nor 512 falls through to SHA-256, and the name must have at least two characters.
    if (strcmp(algorithm + 2, "384") == 0)
        return EVP_sha384();
    if (strcmp(algorithm + 2, "512") == 0)
        return EVP_sha512();
    return EVP_sha256();
}

bool SignatureHolds(const jwtgen_test::TokenParts& parts, Family family, const char* algorithm)
{
    std::string signature;
    if (!jwtgen_test::Base64UrlDecode(parts.signature, &signature))
        return false;
    const BenchKeys& keys = BenchKeys::Get();
    const EVP_MD* digest = DigestOf(algorithm);
    switch (family) {
    case Family::Hmac:
        // HMAC has no public half, so the signature is computed again with the shared secret and
        // compared as raw bytes.
        return signature == jwtgen_test::HmacOf(digest, keys.hmacSecret, parts.signingInput);
    case Family::Rsa:
        return jwtgen_test::VerifyWithPublicKey(keys.rsaPublicPem, digest, parts.signingInput, signature);
    case Family::Ecdsa:
        break;
    }
    return jwtgen_test::VerifyEcdsaRawSignature(keys.ecPublicPem, digest, parts.signingInput, signature);
}

std::string Decoded(const std::string& segment)
{
    std::string text;
    return jwtgen_test::Base64UrlDecode(segment, &text) ? text : std::string("(not base64url)");
}

// The decoded segment parsed as a JSON object, or null.
json_t* SegmentObject(const std::string& segment)
{
    std::string text;
    if (!jwtgen_test::Base64UrlDecode(segment, &text))
        return nullptr;
    json_error_t error;
    // Without the duplicate check Jansson would keep the last value of a repeated name, and a
    // payload naming a claim twice could still compare equal.
    json_t* value = json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &error);
    // A failed parse gives null, which is no object either; json_decref accepts null.
    if (!json_is_object(value)) {
        json_decref(value);
        return nullptr;
    }
    return value;
}

// The claims a token of the set holds, as a JSON object.
json_t* ClaimsOf(const ClaimSet& set)
{
    json_t* claims = json_object();
    for (const SetClaim& claim : set.claims) {
        json_t* value = nullptr;
        switch (claim.kind) {
        case SetClaim::Kind::String:
            value = json_string(claim.text);
            break;
        case SetClaim::Kind::Integer:
            value = json_integer(claim.number);
            break;
        case SetClaim::Kind::Boolean:
            value = json_boolean(claim.number != 0);
            break;
        case SetClaim::Kind::Json:
            // JSON_DECODE_ANY also admits a bare scalar such as 5, not just an object or array.
            value = json_loads(claim.text, JSON_DECODE_ANY, nullptr);
            break;
        }
        // Takes over the reference to value, so releasing claims frees it too.
        json_object_set_new(claims, claim.name, value);
    }
    return claims;
}

} // namespace

std::string CheckToken(const std::string& token, Family family, const char* algorithm, const ClaimSet* set)
{
    jwtgen_test::TokenParts parts;
    if (!jwtgen_test::SplitToken(token, &parts))
        return "not three segments";

    json_t* header = SegmentObject(parts.header);
    const char* named = json_string_value(json_object_get(header, "alg"));
    // named points into header, so it is compared before header is released.
    const bool headerOk = named != nullptr && strcmp(named, algorithm) == 0;
    json_decref(header);
    if (!headerOk)
        return "the header does not name " + std::string(algorithm);

    json_t* payload = SegmentObject(parts.payload);
    json_t* claims = set != nullptr ? ClaimsOf(*set) : FloorClaims();
    // json_equal tells integers from reals: 1 and 1.0 differ.
    const bool claimsOk = payload != nullptr && json_equal(payload, claims);
    json_decref(claims);
    json_decref(payload);
    if (!claimsOk)
        return "the payload does not hold exactly the benchmark's claims: " + Decoded(parts.payload);

    if (!SignatureHolds(parts, family, algorithm))
        return "the signature does not verify";
    return std::string();
}

} // namespace jwtgen_bench
