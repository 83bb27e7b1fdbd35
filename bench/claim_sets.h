// Claim sets that real tokens carry, for the benchmarks that measure the
// module and its peers on them: an OpenID Connect ID token and an OAuth
// access token. Each claim is a name with a string, an integer, a boolean
// or a JSON value (an array or object, as its text); every library sets
// them with its own calls, as its users do (a host of the module: the
// setters for registered claims, the AddClaim variants for the rest, the
// JSON one for arrays and objects).
#ifndef JWTGEN_BENCH_CLAIM_SETS_H
#define JWTGEN_BENCH_CLAIM_SETS_H

#include <stdint.h>

#include <vector>

namespace jwtgen_bench {

struct SetClaim {
    enum class Kind { String, Integer, Boolean, Json };
    Kind kind;
    const char* name;
    const char* text;  // the string, or the JSON value's text
    int32_t number;    // the integer, or the boolean as 0 or 1
};

struct ClaimSet {
    const char* name;
    std::vector<SetClaim> claims;
};

inline SetClaim String(const char* name, const char* value) { return {SetClaim::Kind::String, name, value, 0}; }
inline SetClaim Integer(const char* name, int32_t value) { return {SetClaim::Kind::Integer, name, "", value}; }
inline SetClaim Bool(const char* name, bool value) { return {SetClaim::Kind::Boolean, name, "", value ? 1 : 0}; }
inline SetClaim Json(const char* name, const char* value) { return {SetClaim::Kind::Json, name, value, 0}; }

// The two sets, "id-token" and "access-token".
inline const std::vector<ClaimSet>& RealisticSets()
{
    static const std::vector<ClaimSet> sets = {
        {"id-token",
         {String("iss", "https://accounts.example.com"), String("sub", "3f2b8c1e-9d4a-4e6f-b7a2-5c8d1e0f9a3b"),
          String("aud", "s6BhdRkqt3-web-client"), Integer("exp", 1700003600), Integer("iat", 1700000000),
          Integer("auth_time", 1699999990), String("nonce", "n-0S6_WzA2Mj-c8b1f4"),
          String("at_hash", "77QmUPtjPfzWtF2AnpK9RQ"), String("email", "alice.example@example.com"),
          Bool("email_verified", true), String("name", "Alice Example"),
          String("picture", "https://images.example.com/users/3f2b8c1e/avatar.jpg"),
          Json("groups", R"(["engineering","on-call","admins"])"),
          Json("address", R"({"street_address":"1234 Hollywood Blvd.","locality":"Los Angeles",)"
                          R"("region":"CA","postal_code":"90210","country":"US"})")}},
        {"access-token",
         {String("iss", "https://auth.example.com/"), String("sub", "user|5f7c8ec7c33c6c004bbafe82"),
          String("aud", "https://api.example.com/orders"), Integer("exp", 1700003600), Integer("iat", 1700000000),
          String("jti", "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"), String("client_id", "8Jq5k2L9mN3pQ7rT"),
          String("scope", "openid profile email orders:read orders:write"),
          Json("https://example.com/roles", R"(["admin","billing"])")}},
    };
    return sets;
}

} // namespace jwtgen_bench

#endif
