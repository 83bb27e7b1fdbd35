#include "host/token_verifier.h"

#include <string.h>

#include "host/signature_check.h"

namespace jwtgen_host {
namespace {

// The header's "alg", matched exactly: names are case-sensitive in a token,
// whatever --alg forgives.
const Algorithm* AlgorithmNamed(const std::string& name)
{
    const Algorithm* algorithm = FindAlgorithm(name);
    return algorithm != nullptr && name == algorithm->name ? algorithm : nullptr;
}

std::string Listed(const std::vector<const Algorithm*>& allowed)
{
    std::string names;
    for (const Algorithm* algorithm : allowed)
        names += (names.empty() ? "" : ",") + std::string(algorithm->name);
    return names;
}

bool Allowed(const std::vector<const Algorithm*>& allowed, const Algorithm* algorithm)
{
    for (const Algorithm* each : allowed) {
        if (each == algorithm)
            return true;
    }
    return false;
}

// The header's algorithm, if the user allows it; false with *reason.
bool HeaderAlgorithm(const ParsedToken& token, const VerifyRequest& request, const Algorithm** algorithm,
    std::string* reason)
{
    const json_t* alg = json_object_get(token.header.get(), "alg");
    if (!json_is_string(alg)) {
        *reason = "the header has no \"alg\" text, so it names no algorithm";
        return false;
    }
    const std::string name(json_string_value(alg), json_string_length(alg));
    *algorithm = AlgorithmNamed(name);
    if (*algorithm == nullptr) {
        *reason = "the header's \"alg\" is none of " + AlgorithmNames() + " (names are case-sensitive in a token)";
        return false;
    }
    if (!Allowed(request.allowed, *algorithm)) {
        *reason = std::string("the token says it is signed with ") + (*algorithm)->name + ", which --alg "
            + Listed(request.allowed) + " does not allow";
        return false;
    }
    return true;
}

// Names in "crit" are extensions a verifier must understand (RFC 7515
// 4.1.11): jwtgen understands none, so a token that lists any is refused.
bool NoCriticalExtensions(const ParsedToken& token, std::string* reason)
{
    if (json_object_get(token.header.get(), "crit") == nullptr)
        return true;
    *reason = "the header's \"crit\" names extensions that must be understood, and verify understands none";
    return false;
}

bool NoDuplicates(const ParsedToken& token, std::string* reason)
{
    const std::vector<std::string> warnings = TokenWarnings(token);
    if (warnings.empty())
        return true;
    // Which of the two a reader takes is where parsers disagree, and where
    // a forger hides a second claim.
    *reason = warnings.front();
    const size_t cut = reason->find("; ");
    if (cut != std::string::npos)
        reason->resize(cut);
    *reason += ", which makes its meaning depend on the reader";
    return false;
}

} // namespace

Verdict VerifyParsedToken(const ParsedToken& token, const VerifyRequest& request, const Algorithm** used,
    std::string* reason)
{
    const Algorithm* algorithm = nullptr;
    if (!NoDuplicates(token, reason) || !HeaderAlgorithm(token, request, &algorithm, reason)
        || !NoCriticalExtensions(token, reason))
        return Verdict::Invalid;
    if (algorithm->key == KeyKind::None) {
        if (!token.signature.empty()) {
            *reason = "the token says \"alg\" none, yet carries a signature";
            return Verdict::Invalid;
        }
    } else {
        std::string why;
        if (!KeyFits(*algorithm, *request.key, &why)) {
            *reason = std::string("the token says it is signed with ") + algorithm->name + ", but " + why;
            return Verdict::Invalid;
        }
        const SignatureCheck check = CheckSignature(*algorithm, *request.key, token.signingInput, token.signature, &why);
        if (check == SignatureCheck::Failed) {
            *reason = std::string("the ") + algorithm->name + " signature could not be checked (libcrypto failed)";
            return Verdict::Failed;
        }
        if (check == SignatureCheck::Invalid) {
            *reason = why;
            return Verdict::Invalid;
        }
    }
    if (!CheckClaims(token.payload.get(), request.claims, reason))
        return Verdict::Invalid;
    *used = algorithm;
    return Verdict::Valid;
}

} // namespace jwtgen_host
