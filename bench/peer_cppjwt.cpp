// cppjwt: Debian's libcpp-jwt-dev, header-only, over nlohmann::json. It has
// no key object: every signature reads the PEM key again, so its reused form
// keeps the jwt_object with algorithm and key text and sets the claims anew.
#include <exception>
#include <memory>
#include <string>

#include <jwt/jwt.hpp>

#include "bench_claims.h"
#include "peers.h"

namespace jwtgen_bench {
namespace {

// Both forms fill their object here, so a reused object and a fresh one carry the same claims. A
// failure in cppjwt or in the JSON parser leaves as an exception for the caller to catch.
void SetClaims(jwt::jwt_object& object)
{
    // An empty payload goes in first, so nothing from the previous token stays behind when the
    // object is reused.
    object.payload(jwt::jwt_payload{});
    object.add_claim("sub", kSubject)
        .add_claim("iss", kIssuer)
        .add_claim("aud", kAudience)
        .add_claim("exp", kExpiration)
        .add_claim("nbf", kNotBefore)
        .add_claim("iat", kIssuedAt)
        .add_claim("jti", kJWTId)
        .add_claim(kNameClaim, kNameValue)
        .add_claim(kScopeClaim, kScopeValue)
        .add_claim(kTenantClaim, kTenantValue)
        .add_claim(kAdminClaim, kAdminValue);
    // Parsed again for every token, so the parsing is part of the timed work. Each member of the
    // context object becomes a claim at the top level, not a nested one.
    const nlohmann::json context = nlohmann::json::parse(kContextJson);
    for (auto member = context.begin(); member != context.end(); ++member)
        object.add_claim(member.key(), member.value());
}

std::unique_ptr<jwt::jwt_object> NewObject(const char* algorithm, const std::string& key)
{
    return std::make_unique<jwt::jwt_object>(jwt::params::algorithm(algorithm), jwt::params::secret(key));
}

class CppJwtSigner final : public PeerSigner {
public:
    // Takes over the object, which must not be null: Token dereferences it without a check.
    explicit CppJwtSigner(std::unique_ptr<jwt::jwt_object> object) : m_object(std::move(object)) {}
    bool Token(std::string& token) override
    {
        // The assignment runs only once signature() has returned, so a failed call leaves token as
        // it was.
        try {
            SetClaims(*m_object);
            token = m_object->signature();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    std::unique_ptr<jwt::jwt_object> m_object;
};

// The family goes unused because the algorithm's name alone tells cppjwt how to sign. No signature
// is made here.
std::unique_ptr<PeerSigner> Open(Family, const char* algorithm, const std::string& key, std::string* why)
{
    try {
        return std::make_unique<CppJwtSigner>(NewObject(algorithm, key));
    } catch (const std::exception& e) {
        *why = std::string("cppjwt refused the algorithm or key: ") + e.what();
        return nullptr;
    }
}

// The object lives for one call, so its construction is paid for with every token.
bool Fresh(Family, const char* algorithm, const std::string& key, std::string& token)
{
    try {
        jwt::jwt_object object(jwt::params::algorithm(algorithm), jwt::params::secret(key));
        SetClaims(object);
        token = object.signature();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

Peer CppJwtPeer() { return Peer{"cppjwt", Open, Fresh}; }

} // namespace jwtgen_bench
