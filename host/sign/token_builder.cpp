#include "host/sign/token_builder.h"

#include <new>

#include "host/shared/file_reader.h"
#include "host/platform/command_text.h"
#include "host/sign/key_fault.h"
#include "host/sign/module_text.h"
#include "host/sign/status_names.h"

namespace jwtgen_host {
namespace {

using JWT::Boolean;
using JWT::IJWTGenerator;

// "<what>: <advice> [<operation>: <status>]": what the user gave and what to
// do first; the operation and status follow for host writers.
std::string Refusal(const std::string& what, const char* operation, int32_t status, const std::string& advice)
{
    return what + ": " + advice + " [" + operation + ": " + DescribeStatus(status) + "]";
}

const char kCodePageAdvice[] = "the text holds characters the system code page cannot represent, and the "
    "module converts text exactly or not at all; give text that code page holds";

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
        // The JSON was checked before it was given: what is left is the
        // conversion, since the JSON AddClaim answers every refusal with -2.
        if (claim.kind == ClaimOptionKind::Json)
            return std::string("the module refused the claims object, which is sound JSON: either memory ran "
                               "out, or ") + kCodePageAdvice;
        if (claim.kind == ClaimOptionKind::Audience)
            return "claim \"aud\" is set already by an earlier option; for several audiences give one array, "
                   "such as --json '{\"aud\":[\"a\",\"b\"]}'";
        return "claim \"" + name + "\" is set already by an earlier option; give each claim once";
    case JWT::JWT_ERR_INVALID:
        if (name.empty())
            return "the module takes no empty claim name; give NAME=VALUE with a name";
        return kCodePageAdvice;
    default:
        return CommonAdvice(status);
    }
}

// The host text the module turns back into utf8; the options let through
// only text it can.
HostString ModuleString(const std::string& utf8)
{
    SecretBuffer<HostChar> text;
    if (ToModuleText(utf8.data(), utf8.size(), false, &text) == ModuleText::NoMemory)
        throw std::bad_alloc();
    return text.empty() ? HostString() : HostString(text.data(), text.size());
}

// One claim option through the operation it stands for; *operation names
// that operation for messages.
int32_t ApplyClaim(IJWTGenerator* generator, const ClaimOption& claim, const char** operation)
{
    const HostString name = ModuleString(claim.name);
    const HostString text = ModuleString(claim.text);
    switch (claim.kind) {
    case ClaimOptionKind::Subject:
        *operation = "SetSubject";
        return generator->SetSubject(text.c_str());
    case ClaimOptionKind::Issuer:
        *operation = "SetIssuer";
        return generator->SetIssuer(text.c_str());
    case ClaimOptionKind::Audience:
        *operation = "SetAudience";
        return generator->SetAudience(text.c_str());
    case ClaimOptionKind::JWTId:
        *operation = "SetJWTId";
        return generator->SetJWTId(text.c_str());
    case ClaimOptionKind::Expiration:
        *operation = "SetExpiration";
        return generator->SetExpiration(claim.number);
    case ClaimOptionKind::NotBefore:
        *operation = "SetNotBefore";
        return generator->SetNotBefore(claim.number);
    case ClaimOptionKind::IssuedAt:
        *operation = "SetIssuedAt";
        return generator->SetIssuedAt(claim.number);
    case ClaimOptionKind::Text:
        *operation = "AddClaim";
        return generator->AddClaim(name.c_str(), text.c_str());
    case ClaimOptionKind::Integer:
        *operation = "AddClaim";
        return generator->AddClaim(name.c_str(), claim.number);
    case ClaimOptionKind::Boolean:
        *operation = "AddClaim";
        return generator->AddClaim(name.c_str(), claim.number != 0 ? Boolean::True : Boolean::False);
    case ClaimOptionKind::Json:
    case ClaimOptionKind::JsonFile:
        *operation = "AddClaim";
        return generator->AddClaim(text.c_str());
    }
    return JWT::JWT_ERR_INVALID;
}

std::string KeyAdvice(const SignOptions& options, const JWT::HostChar* key)
{
    SecretBuffer<char> utf8;
    if (key == nullptr || !HostToSecretUtf8(key, &utf8))
        return std::string("the key cannot sign ") + options.algorithm->name;
    return ExplainUnfitKey(*options.algorithm, utf8.data(), utf8.size(), options.shared.key.source == KeySource::File);
}

} // namespace

bool BuildToken(IJWTGenerator* generator, const SignOptions& options, const JWT::HostChar* key,
    std::string* text, int32_t* refused, std::string* error)
{
    for (const ClaimOption& claim : options.claims) {
        const char* operation = "";
        const int32_t status = ApplyClaim(generator, claim, &operation);
        if (status == JWT::JWT_OK)
            continue;
        const bool named = claim.kind == ClaimOptionKind::Text || claim.kind == ClaimOptionKind::Integer
            || claim.kind == ClaimOptionKind::Boolean;
        const std::string what = named ? claim.option + " " + claim.name + "=..." : claim.option;
        *error = Refusal(what, operation, status, ClaimAdvice(claim, claim.name, status));
        *refused = status;
        return false;
    }

    const Algorithm& algorithm = *options.algorithm;
    const std::string what = options.algorithmGiven ? std::string("--alg ") + algorithm.name
                                                    : std::string(algorithm.name) + " (the default without --alg)";
    if (key != nullptr) {
        const int32_t status = generator->SetKey(key);
        if (status != JWT::JWT_OK) {
            *error = Refusal("the key", "SetKey", status, CommonAdvice(status));
            *refused = status;
            return false;
        }
    }
    int32_t status = generator->SetAlgorithm(algorithm.code);
    if (status != JWT::JWT_OK) {
        std::string advice;
        if (status == JWT::JWT_ERR_NO_KEY)
            advice = "it needs a key; give --secret-env NAME, --key-file PATH or --secret TEXT, or --alg none "
                     "for an unsigned token";
        else if (status == JWT::JWT_ERR_INVALID && key != nullptr && key[0] == 0xFEFF && key[1] == 0)
            advice = "the key gives no bytes to sign with; give a key with more in it than a byte-order mark";
        else if (status == JWT::JWT_ERR_INVALID)
            advice = std::string("the key cannot be used: ") + kCodePageAdvice;
        else
            advice = CommonAdvice(status);
        *error = Refusal(what, "SetAlgorithm", status, advice);
        *refused = status;
        return false;
    }

    const JWT::HostChar* result = nullptr;
    status = generator->GenerateToken(&result, options.dump ? Boolean::False : Boolean::True);
    if (status != JWT::JWT_OK) {
        std::string advice;
        if (status == JWT::JWT_ERR_GENERATE)
            advice = KeyAdvice(options, key);
        else if (status == JWT::JWT_ERR_TEXT)
            advice = options.dump
                ? "the dump holds text outside ASCII, which the module hands out only inside the token; "
                  "leave out --dump"
                : "the token could not be handed out; report it with the command line";
        else
            advice = CommonAdvice(status);
        std::string subject = options.dump ? "--dump" : "the token";
        if (status == JWT::JWT_ERR_GENERATE)
            subject = DescribeKeySource(options.shared.key);
        *error = Refusal(subject, "GenerateToken", status, advice);
        *refused = status;
        return false;
    }
    *text = HostToUtf8(result);
    return true;
}

} // namespace jwtgen_host
