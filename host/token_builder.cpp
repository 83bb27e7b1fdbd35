#include "host/token_builder.h"

#include "host/host_text.h"
#include "host/status_names.h"

namespace jwtgen_host {
namespace {

using JWT::Boolean;
using JWT::IJWTGenerator;

// "<what> (<operation>) was refused with <status>: <advice>".
std::string Refusal(const std::string& what, const char* operation, int32_t status, const std::string& advice)
{
    return what + " (" + operation + ") was refused with " + DescribeStatus(status) + ": " + advice;
}

// The fallback for statuses the caller has no closer advice for. JWT_ERR_NO_TOKEN counts as lack
// of memory because it means that the generator's token object could not be made at construction.
std::string CommonAdvice(int32_t status)
{
    switch (status) {
    case JWT::JWT_ERR_NO_MEMORY:
    case JWT::JWT_ERR_NO_TOKEN:
        return "the module ran out of memory; free some memory and try again";
    default:
        return "the module gave a status this operation does not give; report it with the command line";
    }
}

std::string ClaimAdvice(const ClaimOption& claim, const std::string& name, int32_t status)
{
    switch (status) {
    case JWT::JWT_ERR_EXISTS:
        if (claim.kind == ClaimKind::Json)
            return "the module takes one JSON object whose member names are unique; give --json "
                   "'{\"name\": value, ...}'";
        return "claim \"" + name + "\" is set already by an earlier option; give each claim once";
    case JWT::JWT_ERR_INVALID:
        return "the module takes no empty claim name; give NAME=VALUE with a name";
    default:
        return CommonAdvice(status);
    }
}

// Gives the claim name behind an option that has its own setter. Other kinds yield the empty
// string, never null, since BuildToken makes a std::string of the result.
const char* RegisteredName(ClaimKind kind)
{
    switch (kind) {
    case ClaimKind::Subject:
        return "sub";
    case ClaimKind::Issuer:
        return "iss";
    case ClaimKind::Audience:
        return "aud";
    case ClaimKind::JWTId:
        return "jti";
    case ClaimKind::Expiration:
        return "exp";
    case ClaimKind::NotBefore:
        return "nbf";
    case ClaimKind::IssuedAt:
        return "iat";
    default:
        return "";
    }
}

// One claim option through the operation it stands for; *operation names
// that operation for messages.
int32_t ApplyClaim(IJWTGenerator* generator, const ClaimOption& claim, const char** operation)
{
    // Both strings must live until the call below returns, since the generator is handed pointers
    // into them.
    HostString name;
    HostString text;
    // The parser let only UTF-8 through, so these conversions succeed.
    Utf8ToHost(claim.name, &name);
    Utf8ToHost(claim.text, &text);
    switch (claim.kind) {
    case ClaimKind::Subject:
        *operation = "SetSubject";
        return generator->SetSubject(text.c_str());
    case ClaimKind::Issuer:
        *operation = "SetIssuer";
        return generator->SetIssuer(text.c_str());
    case ClaimKind::Audience:
        *operation = "SetAudience";
        return generator->SetAudience(text.c_str());
    case ClaimKind::JWTId:
        *operation = "SetJWTId";
        return generator->SetJWTId(text.c_str());
    case ClaimKind::Expiration:
        *operation = "SetExpiration";
        return generator->SetExpiration(claim.number);
    case ClaimKind::NotBefore:
        *operation = "SetNotBefore";
        return generator->SetNotBefore(claim.number);
    case ClaimKind::IssuedAt:
        *operation = "SetIssuedAt";
        return generator->SetIssuedAt(claim.number);
    case ClaimKind::Text:
        *operation = "AddClaim";
        return generator->AddClaim(name.c_str(), text.c_str());
    case ClaimKind::Integer:
        *operation = "AddClaim";
        return generator->AddClaim(name.c_str(), claim.number);
    case ClaimKind::Boolean:
        *operation = "AddClaim";
        // The value is passed as the Boolean word so that overload resolution picks the boolean
        // AddClaim; a plain integer would be stored as a JSON number.
        return generator->AddClaim(name.c_str(), claim.number != 0 ? Boolean::True : Boolean::False);
    // Both kinds pass their text as a JSON object. For JsonFile that is right only once the file's
    // content has taken the place of its path, which BuildToken requires of its caller.
    case ClaimKind::Json:
    case ClaimKind::JsonFile:
        *operation = "AddClaim";
        return generator->AddClaim(text.c_str());
    }
    // Reached only by a kind without a case above; *operation then keeps the empty string
    // BuildToken gave it.
    return JWT::JWT_ERR_INVALID;
}

std::string KeyAdvice(const Algorithm& algorithm)
{
    switch (algorithm.key) {
    case KeyKind::Rsa:
        return std::string("the key cannot sign ") + algorithm.name
            + "; give --key-file with an unencrypted PEM private key of type RSA";
    case KeyKind::Ec:
        return std::string("the key cannot sign ") + algorithm.name
            + "; give --key-file with an unencrypted PEM private key of type EC";
    default:
        return std::string("signing with ") + algorithm.name + " failed; try again";
    }
}

} // namespace

bool BuildToken(IJWTGenerator* generator, const Options& options, const JWT::HostChar* key,
    std::string* text, std::string* error)
{
    for (const ClaimOption& claim : options.claims) {
        const char* operation = "";
        const int32_t status = ApplyClaim(generator, claim, &operation);
        if (status == JWT::JWT_OK)
            continue;
        const bool named = claim.kind == ClaimKind::Text || claim.kind == ClaimKind::Integer
            || claim.kind == ClaimKind::Boolean;
        const std::string name = named ? claim.name : RegisteredName(claim.kind);
        const std::string what = named ? claim.option + " " + claim.name + "=..." : claim.option;
        *error = Refusal(what, operation, status, ClaimAdvice(claim, name, status));
        return false;
    }

    const Algorithm& algorithm = *options.algorithm;
    const std::string what = std::string("--alg ") + algorithm.name;
    if (key != nullptr) {
        const int32_t status = generator->SetKey(key);
        if (status != JWT::JWT_OK) {
            *error = Refusal("the key", "SetKey", status, CommonAdvice(status));
            return false;
        }
    }
    int32_t status = generator->SetAlgorithm(algorithm.code);
    if (status != JWT::JWT_OK) {
        std::string advice;
        if (status == JWT::JWT_ERR_NO_KEY)
            advice = std::string(algorithm.name) + " needs a key; give --secret TEXT or --key-file PATH";
        else if (status == JWT::JWT_ERR_INVALID)
            advice = "the key gives no bytes to sign with; give a key with more in it than a byte-order mark";
        else
            advice = CommonAdvice(status);
        *error = Refusal(what, "SetAlgorithm", status, advice);
        return false;
    }

    const JWT::HostChar* result = nullptr;
    status = generator->GenerateToken(&result, options.dump ? Boolean::False : Boolean::True);
    if (status != JWT::JWT_OK) {
        std::string advice;
        if (status == JWT::JWT_ERR_GENERATE)
            advice = KeyAdvice(algorithm);
        else if (status == JWT::JWT_ERR_TEXT)
            advice = options.dump
                ? "the dump holds text outside ASCII, which the module hands out only inside the token; "
                  "leave out --dump"
                : "the token could not be handed out; report it with the command line";
        else
            advice = CommonAdvice(status);
        *error = Refusal(options.dump ? "--dump" : "the token", "GenerateToken", status, advice);
        return false;
    }
    *text = HostToUtf8(result);
    return true;
}

} // namespace jwtgen_host
