// The signing algorithms, one row each: everything the module knows about
// an algorithm is written here once, and the signer, the key checks and the
// token output read it from here. A code the table does not hold names no
// algorithm.
#ifndef JWTGEN_WRAPPER_ALGORITHM_TABLE_H
#define JWTGEN_WRAPPER_ALGORITHM_TABLE_H

#include <stddef.h>
#include <stdint.h>

#include <openssl/obj_mac.h>

#include <jwtgen/jwtgen.h>

namespace JWT {

enum class Family { None, Hmac, Rsa, Ecdsa };

struct CAlgorithm {
    int32_t code;          // the host's algorithm code
    const char* name;      // the header's "alg"
    Family family;
    const char* digest;    // OpenSSL's name of the digest; null for none
    int curve;             // the one curve an ECDSA key may be on (RFC 7518), else NID_undef
    int minimumRsaBits;    // the least modulus an RSA key may have (RFC 7518), else 0
    size_t signatureBytes; // the raw signature: the MAC, or R || S; 0 where the key's modulus decides
};

// Indexed by code.
inline constexpr CAlgorithm kAlgorithms[] = {
    {JWT_ALGORITHM_NONE, "none", Family::None, nullptr, NID_undef, 0, 0},
    {JWT_ALGORITHM_HS256, "HS256", Family::Hmac, "SHA256", NID_undef, 0, 32},
    {JWT_ALGORITHM_HS384, "HS384", Family::Hmac, "SHA384", NID_undef, 0, 48},
    {JWT_ALGORITHM_HS512, "HS512", Family::Hmac, "SHA512", NID_undef, 0, 64},
    {JWT_ALGORITHM_RS256, "RS256", Family::Rsa, "SHA256", NID_undef, 2048, 0},
    {JWT_ALGORITHM_RS384, "RS384", Family::Rsa, "SHA384", NID_undef, 2048, 0},
    {JWT_ALGORITHM_RS512, "RS512", Family::Rsa, "SHA512", NID_undef, 2048, 0},
    {JWT_ALGORITHM_ES256, "ES256", Family::Ecdsa, "SHA256", NID_X9_62_prime256v1, 0, 64},
    {JWT_ALGORITHM_ES384, "ES384", Family::Ecdsa, "SHA384", NID_secp384r1, 0, 96},
    {JWT_ALGORITHM_ES512, "ES512", Family::Ecdsa, "SHA512", NID_secp521r1, 0, 132},
};

constexpr size_t kAlgorithmCount = sizeof kAlgorithms / sizeof kAlgorithms[0];

// The row of code, or null when the table holds none.
constexpr const CAlgorithm* FindAlgorithm(int32_t code)
{
    return code >= 0 && static_cast<size_t>(code) < kAlgorithmCount ? &kAlgorithms[code] : nullptr;
}

// The algorithm none: no key, no signature.
constexpr const CAlgorithm& NoAlgorithm() { return kAlgorithms[0]; }

// Bytes of the longest name, for text built around one.
constexpr size_t LongestAlgorithmName()
{
    size_t longest = 0;
    for (const CAlgorithm& algorithm : kAlgorithms) {
        size_t length = 0;
        while (algorithm.name[length] != '\0')
            ++length;
        longest = length > longest ? length : longest;
    }
    return longest;
}

namespace AlgorithmTable {

// Each row at the index of its code, and each family's columns filled as it
// needs them: checked when the module is compiled.
constexpr bool RowsAreWhole()
{
    for (size_t i = 0; i < kAlgorithmCount; ++i) {
        const CAlgorithm& row = kAlgorithms[i];
        const bool keyed = row.family != Family::None;
        if (row.code != static_cast<int32_t>(i) || keyed != (row.digest != nullptr) ||
            (row.family == Family::Ecdsa) != (row.curve != NID_undef) ||
            (row.family == Family::Rsa) != (row.minimumRsaBits > 0) ||
            (row.family == Family::Hmac || row.family == Family::Ecdsa) != (row.signatureBytes > 0) ||
            (row.family == Family::Ecdsa && row.signatureBytes % 2 != 0))
            return false;
    }
    return kAlgorithms[0].family == Family::None && kAlgorithmCount == static_cast<size_t>(JWT_ALGORITHM_TERM);
}
static_assert(RowsAreWhole(), "every algorithm has a whole row at the index of its code");

} // namespace AlgorithmTable
} // namespace JWT

#endif
