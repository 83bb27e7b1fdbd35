// cppjwt: Debian's libcpp-jwt-dev, header-only, over nlohmann::json. It has
// no key object: every signature reads the PEM key again, so its reused form
// keeps the jwt_object with algorithm and key text and stores the claims'
// values in it again for every token.
#include <exception>
#include <memory>
#include <string>

#include <jwt/jwt.hpp>

#include "bench_claims.h"
#include "peers.h"

namespace jwtgen_bench {
namespace {

// Every claim stored with overwrite, as a user who keeps the object writes
// it: add_claim without it keeps a value already present under the name, so
// a kept object would sign the first token's values for ever.
void SetStandardClaims(jwt::jwt_object& object)
{
    jwt::jwt_payload& payload = object.payload();
    constexpr bool overwrite = true;
    payload.add_claim("sub", kSubject, overwrite);
    payload.add_claim("iss", kIssuer, overwrite);
    payload.add_claim("aud", kAudience, overwrite);
    payload.add_claim("exp", kExpiration, overwrite);
    payload.add_claim("nbf", kNotBefore, overwrite);
    payload.add_claim("iat", kIssuedAt, overwrite);
    payload.add_claim("jti", kJWTId, overwrite);
    payload.add_claim(kNameClaim, kNameValue, overwrite);
    payload.add_claim(kScopeClaim, kScopeValue, overwrite);
    payload.add_claim(kTenantClaim, kTenantValue, overwrite);
    payload.add_claim(kAdminClaim, kAdminValue, overwrite);
    const nlohmann::json context = nlohmann::json::parse(kContextJson);
    for (auto member = context.begin(); member != context.end(); ++member)
        payload.add_claim(member.key(), member.value(), overwrite);
}

void SetClaims(jwt::jwt_object& object, const ClaimSet* set)
{
    if (set == nullptr) {
        SetStandardClaims(object);
        return;
    }
    jwt::jwt_payload& payload = object.payload();
    constexpr bool overwrite = true;
    for (const SetClaim& claim : set->claims) {
        switch (claim.kind) {
        case SetClaim::Kind::String:
            payload.add_claim(claim.name, claim.text, overwrite);
            break;
        case SetClaim::Kind::Integer:
            payload.add_claim(claim.name, claim.number, overwrite);
            break;
        case SetClaim::Kind::Boolean:
            payload.add_claim(claim.name, claim.number != 0, overwrite);
            break;
        case SetClaim::Kind::Json:
            payload.add_claim(claim.name, nlohmann::json::parse(claim.text), overwrite);
            break;
        }
    }
}

std::unique_ptr<jwt::jwt_object> NewObject(const char* algorithm, const std::string& key)
{
    return std::make_unique<jwt::jwt_object>(jwt::params::algorithm(algorithm), jwt::params::secret(key));
}

class CppJwtSigner final : public PeerSigner {
public:
    CppJwtSigner(std::unique_ptr<jwt::jwt_object> object, const ClaimSet* set) : m_object(std::move(object)), m_set(set)
    {
    }
    bool Token(std::string& token) override
    {
        try {
            SetClaims(*m_object, m_set);
            token = m_object->signature();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    std::unique_ptr<jwt::jwt_object> m_object;
    const ClaimSet* m_set;
};

std::unique_ptr<PeerSigner> Open(Family, const char* algorithm, const std::string& key, const ClaimSet* set,
                                 std::string* why)
{
    try {
        return std::make_unique<CppJwtSigner>(NewObject(algorithm, key), set);
    } catch (const std::exception& e) {
        *why = std::string("cppjwt refused the algorithm or key: ") + e.what();
        return nullptr;
    }
}

bool Fresh(Family, const char* algorithm, const std::string& key, const ClaimSet* set, std::string& token)
{
    try {
        jwt::jwt_object object(jwt::params::algorithm(algorithm), jwt::params::secret(key));
        SetClaims(object, set);
        token = object.signature();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

Peer CppJwtPeer() { return Peer{"cppjwt", Open, Fresh}; }

} // namespace jwtgen_bench
