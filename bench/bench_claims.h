// The claims of every token in the benchmark: the seven registered claims and
// five custom ones (two texts, an integer, a boolean, a small object).
#ifndef JWTGEN_BENCH_BENCH_CLAIMS_H
#define JWTGEN_BENCH_BENCH_CLAIMS_H

#include <stdint.h>

namespace jwtgen_bench {

constexpr const char* kSubject = "user-4711";
constexpr const char* kIssuer = "https://issuer.example.com";
constexpr const char* kAudience = "orders-api";
constexpr int32_t kExpiration = 1700003600;
constexpr int32_t kNotBefore = 1700000000;
constexpr int32_t kIssuedAt = 1700000000;
constexpr const char* kJWTId = "5f1c0a3e-8d2b-4e7a-9c61-0b7d3e2f4a18";

constexpr const char* kNameClaim = "name";
constexpr const char* kNameValue = "Alice Example";
constexpr const char* kScopeClaim = "scope";
constexpr const char* kScopeValue = "orders:read orders:write";
constexpr const char* kTenantClaim = "tenant";
constexpr int32_t kTenantValue = 42;
constexpr const char* kAdminClaim = "admin";
constexpr bool kAdminValue = true;
// The object claim as JSON text (how a host hands it over), and its members.
constexpr const char* kContextJson = R"({"ctx":{"region":"eu-west","tier":2}})";
constexpr const char* kContextClaim = "ctx";
constexpr const char* kContextRegion = "eu-west";
constexpr int32_t kContextTier = 2;

} // namespace jwtgen_bench

#endif
