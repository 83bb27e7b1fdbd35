// The benchmark's claims as a host holds them (its own UTF-16 strings, made
// once) and the 12 table calls that set them, for every program that drives
// the module: the benchmark and the memory count set the same claims.
#ifndef JWTGEN_BENCH_HOST_CLAIMS_H
#define JWTGEN_BENCH_HOST_CLAIMS_H

#include <string>

#include <jwtgen/jwtgen.h>

#include "bench_claims.h"

namespace jwtgen_bench {

using HostString = std::basic_string<JWT::HostChar>;

// Host text of ASCII text.
inline HostString H(const std::string& ascii)
{
    HostString out(ascii.size(), 0);
    for (size_t i = 0; i < ascii.size(); ++i)
        out[i] = static_cast<JWT::HostChar>(static_cast<unsigned char>(ascii[i]));
    return out;
}

struct HostClaims {
    HostString subject = H(kSubject);
    HostString issuer = H(kIssuer);
    HostString audience = H(kAudience);
    HostString id = H(kJWTId);
    HostString nameClaim = H(kNameClaim);
    HostString nameValue = H(kNameValue);
    HostString scopeClaim = H(kScopeClaim);
    HostString scopeValue = H(kScopeValue);
    HostString tenantClaim = H(kTenantClaim);
    HostString adminClaim = H(kAdminClaim);
    HostString contextJson = H(kContextJson);
};

// The seven registered claims and the five custom ones, in this order; true
// when every call returned JWT_OK.
inline bool SetClaims(JWT::IJWTGenerator* generator, const HostClaims& c)
{
    using JWT::JWT_OK;
    return generator->SetSubject(c.subject.c_str()) == JWT_OK && generator->SetIssuer(c.issuer.c_str()) == JWT_OK &&
           generator->SetAudience(c.audience.c_str()) == JWT_OK && generator->SetExpiration(kExpiration) == JWT_OK &&
           generator->SetNotBefore(kNotBefore) == JWT_OK && generator->SetIssuedAt(kIssuedAt) == JWT_OK &&
           generator->SetJWTId(c.id.c_str()) == JWT_OK &&
           generator->AddClaim(c.nameClaim.c_str(), c.nameValue.c_str()) == JWT_OK &&
           generator->AddClaim(c.scopeClaim.c_str(), c.scopeValue.c_str()) == JWT_OK &&
           generator->AddClaim(c.tenantClaim.c_str(), kTenantValue) == JWT_OK &&
           generator->AddClaim(c.adminClaim.c_str(), kAdminValue ? JWT::Boolean::True : JWT::Boolean::False) ==
               JWT_OK &&
           generator->AddClaim(c.contextJson.c_str()) == JWT_OK;
}

} // namespace jwtgen_bench

#endif
