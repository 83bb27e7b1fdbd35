// poco: Debian's Poco JWT (libpoco-dev), over Poco::JSON and Poco::Crypto.
// Its signer holds a parsed key, so the reused form parses the key once; the
// token object is kept and its payload cleared and filled for every token.
// The crypto library is initialised once, as Poco asks of an application at
// start: without it every token sets OpenSSL up again and reads the kernel's
// random bytes, which is not how its users run it.
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include <Poco/Crypto/Crypto.h>
#include <Poco/Crypto/ECKey.h>
#include <Poco/Crypto/RSAKey.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>
#include <Poco/JWT/Signer.h>
#include <Poco/JWT/Token.h>
#include <Poco/SharedPtr.h>

#include "bench_claims.h"
#include "peers.h"

namespace jwtgen_bench {
namespace {

// Poco's registered-claim setters write times as reals; the benchmark's
// claims are integers, so they are set as such.
void SetStandardClaims(Poco::JWT::Token& token)
{
    Poco::JSON::Object& payload = token.payload();
    payload.clear();
    token.setType("JWT");
    token.setSubject(kSubject);
    token.setIssuer(kIssuer);
    token.setAudience(kAudience);
    payload.set("exp", kExpiration);
    payload.set("nbf", kNotBefore);
    payload.set("iat", kIssuedAt);
    token.setId(kJWTId);
    payload.set(kNameClaim, std::string(kNameValue));
    payload.set(kScopeClaim, std::string(kScopeValue));
    payload.set(kTenantClaim, kTenantValue);
    payload.set(kAdminClaim, kAdminValue);
    Poco::JSON::Parser parser;
    const Poco::JSON::Object::Ptr context = parser.parse(kContextJson).extract<Poco::JSON::Object::Ptr>();
    for (const auto& member : *context)
        payload.set(member.first, member.second);
}

void SetClaims(Poco::JWT::Token& token, const ClaimSet* set)
{
    if (set == nullptr) {
        SetStandardClaims(token);
        return;
    }
    Poco::JSON::Object& payload = token.payload();
    payload.clear();
    token.setType("JWT");
    for (const SetClaim& claim : set->claims) {
        switch (claim.kind) {
        case SetClaim::Kind::String:
            payload.set(claim.name, std::string(claim.text));
            break;
        case SetClaim::Kind::Integer:
            payload.set(claim.name, claim.number);
            break;
        case SetClaim::Kind::Boolean:
            payload.set(claim.name, claim.number != 0);
            break;
        case SetClaim::Kind::Json: {
            Poco::JSON::Parser parser;
            payload.set(claim.name, parser.parse(claim.text));
            break;
        }
        }
    }
}

// For HMAC the key text is itself the secret. For RSA and ECDSA it is PEM read through a stream,
// which is passed as the private key; the null before it means that no public key is given.
std::unique_ptr<Poco::JWT::Signer> NewSigner(Family family, const std::string& key)
{
    switch (family) {
    case Family::Hmac:
        return std::make_unique<Poco::JWT::Signer>(key);
    case Family::Rsa: {
        std::istringstream pem(key);
        return std::make_unique<Poco::JWT::Signer>(
            Poco::SharedPtr<Poco::Crypto::RSAKey>(new Poco::Crypto::RSAKey(nullptr, &pem)));
    }
    // ECDSA leaves the switch for the code below, so the function ends in a return whatever the
    // family.
    case Family::Ecdsa:
        break;
    }
    std::istringstream pem(key);
    return std::make_unique<Poco::JWT::Signer>(
        Poco::SharedPtr<Poco::Crypto::ECKey>(new Poco::Crypto::ECKey(nullptr, &pem)));
}

class PocoSigner final : public PeerSigner {
public:
    PocoSigner(std::unique_ptr<Poco::JWT::Signer> signer, const char* algorithm, const ClaimSet* set)
        : m_signer(std::move(signer)), m_algorithm(algorithm), m_set(set)
    {
        m_signer->addAlgorithm(m_algorithm);
    }
    bool Token(std::string& token) override
    {
        try {
            SetClaims(m_token, m_set);
            token = m_signer->sign(m_token, m_algorithm);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    std::unique_ptr<Poco::JWT::Signer> m_signer;
    std::string m_algorithm;
    Poco::JWT::Token m_token;
    const ClaimSet* m_set;
};

std::unique_ptr<PeerSigner> Open(Family family, const char* algorithm, const std::string& key, const ClaimSet* set,
                                 std::string* why)
{
    try {
        return std::make_unique<PocoSigner>(NewSigner(family, key), algorithm, set);
    } catch (const std::exception& e) {
        *why = std::string("poco refused the algorithm or key: ") + e.what();
        return nullptr;
    }
}

bool Fresh(Family family, const char* algorithm, const std::string& key, const ClaimSet* set, std::string& token)
{
    try {
        std::unique_ptr<Poco::JWT::Signer> signer = NewSigner(family, key);
        signer->addAlgorithm(algorithm);
        Poco::JWT::Token object;
        SetClaims(object, set);
        token = signer->sign(object, algorithm);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Held for the whole run: the peer is made once, when the benchmarks are
// registered, before any of them runs.
struct CryptoInitialised {
    CryptoInitialised() { Poco::Crypto::initializeCrypto(); }
    CryptoInitialised(const CryptoInitialised&) = delete;
    CryptoInitialised& operator=(const CryptoInitialised&) = delete;
    ~CryptoInitialised() { Poco::Crypto::uninitializeCrypto(); }
};

} // namespace

Peer PocoPeer()
{
    static const CryptoInitialised crypto;
    return Peer{"poco", Open, Fresh};
}

} // namespace jwtgen_bench
