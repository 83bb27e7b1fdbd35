// The JWS algorithms jwtgen knows (RFC 7518, RFC 8037), one row each, for
// the module and the command alike: everything about an algorithm is
// written here once, and the module's signer, the command's verify, its
// --alg parsing and its messages read it from here. The rows are checked
// when each is compiled.
#ifndef JWTGEN_JWS_ALGORITHMS_H
#define JWTGEN_JWS_ALGORITHMS_H

#include <stddef.h>
#include <stdint.h>

#include <openssl/obj_mac.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace Jws {

enum class Family { None, Hmac, Rsa, Ecdsa, EdDsa };

// How an RSA signature is padded: PKCS #1 v1.5 (RS*), or PSS with MGF1 on
// the row's digest and a salt as long as that digest (PS*, RFC 7518 3.5).
enum class Padding { None, Pkcs1, Pss };

// The code of an algorithm the module does not sign: the command verifies
// it, and no host can ask the module for it.
constexpr int32_t kNotSigned = -1;

struct Algorithm {
    const char* name;      // the header's "alg"
    int32_t code;          // the module's algorithm code, or kNotSigned
    Family family;
    const char* digest;    // OpenSSL's name of the digest; null for none and EdDSA, which hashes inside
    const char* curve;     // ECDSA, EdDSA: the one curve its keys are on, as JWS names it ("P-256"); else null
    int curveNid;          // the same curve as OpenSSL numbers it, else NID_undef
    Padding padding;       // RSA: PKCS #1 v1.5 or PSS; else None
    int minimumKeyBits;    // RSA: the least modulus trusted (RFC 7518 asks 2048); else 0
    size_t signatureBytes; // the raw signature: the MAC, R || S, or EdDSA's; 0 where the RSA modulus decides
};

// The module's codes first, in their order.
inline constexpr Algorithm kAlgorithms[] = {
    {"none", JWT_ALGORITHM_NONE, Family::None, nullptr, nullptr, NID_undef, Padding::None, 0, 0},
    {"HS256", JWT_ALGORITHM_HS256, Family::Hmac, "SHA256", nullptr, NID_undef, Padding::None, 0, 32},
    {"HS384", JWT_ALGORITHM_HS384, Family::Hmac, "SHA384", nullptr, NID_undef, Padding::None, 0, 48},
    {"HS512", JWT_ALGORITHM_HS512, Family::Hmac, "SHA512", nullptr, NID_undef, Padding::None, 0, 64},
    {"RS256", JWT_ALGORITHM_RS256, Family::Rsa, "SHA256", nullptr, NID_undef, Padding::Pkcs1, 2048, 0},
    {"RS384", JWT_ALGORITHM_RS384, Family::Rsa, "SHA384", nullptr, NID_undef, Padding::Pkcs1, 2048, 0},
    {"RS512", JWT_ALGORITHM_RS512, Family::Rsa, "SHA512", nullptr, NID_undef, Padding::Pkcs1, 2048, 0},
    {"ES256", JWT_ALGORITHM_ES256, Family::Ecdsa, "SHA256", "P-256", NID_X9_62_prime256v1, Padding::None, 0, 64},
    {"ES384", JWT_ALGORITHM_ES384, Family::Ecdsa, "SHA384", "P-384", NID_secp384r1, Padding::None, 0, 96},
    {"ES512", JWT_ALGORITHM_ES512, Family::Ecdsa, "SHA512", "P-521", NID_secp521r1, Padding::None, 0, 132},
    {"PS256", kNotSigned, Family::Rsa, "SHA256", nullptr, NID_undef, Padding::Pss, 2048, 0},
    {"PS384", kNotSigned, Family::Rsa, "SHA384", nullptr, NID_undef, Padding::Pss, 2048, 0},
    {"PS512", kNotSigned, Family::Rsa, "SHA512", nullptr, NID_undef, Padding::Pss, 2048, 0},
    {"EdDSA", kNotSigned, Family::EdDsa, nullptr, "Ed25519", NID_ED25519, Padding::None, 0, 64},
};

constexpr size_t kAlgorithmCount = sizeof kAlgorithms / sizeof kAlgorithms[0];

// Whether the module signs algorithm.
constexpr bool ModuleSigns(const Algorithm& algorithm) { return algorithm.code != kNotSigned; }

// Bytes of the longest name, for text built around one.
constexpr size_t LongestAlgorithmName()
{
    size_t longest = 0;
    for (const Algorithm& algorithm : kAlgorithms) {
        size_t length = 0;
        while (algorithm.name[length] != '\0')
            ++length;
        longest = length > longest ? length : longest;
    }
    return longest;
}

namespace Table {

constexpr bool IsOneOf(Family family, Family a, Family b) { return family == a || family == b; }

// Each family's columns filled as it needs them, and no others.
constexpr bool RowIsWhole(const Algorithm& row)
{
    const bool digested = IsOneOf(row.family, Family::Hmac, Family::Rsa) || row.family == Family::Ecdsa;
    const bool curved = IsOneOf(row.family, Family::Ecdsa, Family::EdDsa);
    const bool rsa = row.family == Family::Rsa;
    const bool fixedWidth = row.family != Family::None && !rsa;
    return row.name != nullptr && digested == (row.digest != nullptr) && curved == (row.curve != nullptr)
        && curved == (row.curveNid != NID_undef) && rsa == (row.padding != Padding::None)
        && rsa == (row.minimumKeyBits > 0) && fixedWidth == (row.signatureBytes > 0)
        && (row.family != Family::Ecdsa || row.signatureBytes % 2 == 0);
}

// How many rows carry code.
constexpr size_t RowsWithCode(int32_t code)
{
    size_t rows = 0;
    for (const Algorithm& row : kAlgorithms)
        rows += row.code == code ? 1 : 0;
    return rows;
}

// Every row whole; every code the module has, and no other, on exactly one
// row, the module's in the order of their codes; none first.
constexpr bool IsWhole()
{
    for (size_t i = 0; i < kAlgorithmCount; ++i) {
        const Algorithm& row = kAlgorithms[i];
        const bool signedHere = static_cast<int32_t>(i) < JWT_ALGORITHM_TERM;
        if (!RowIsWhole(row) || (signedHere ? row.code != static_cast<int32_t>(i) : row.code != kNotSigned))
            return false;
    }
    for (int32_t code = 0; code < JWT_ALGORITHM_TERM; ++code) {
        if (RowsWithCode(code) != 1)
            return false;
    }
    return kAlgorithms[0].family == Family::None;
}
static_assert(IsWhole(), "every algorithm has a whole row, and each of the module's codes one row, at its index");

} // namespace Table
} // namespace Jws
} // namespace JWT

#endif
