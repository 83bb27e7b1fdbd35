#include "host/verify/token_verifier.h"

#include <string.h>

#include "host/verify/signature_check.h"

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
    const char* unsupported = UnsupportedAlgorithmKind(name);
    if (*algorithm == nullptr && unsupported != nullptr) {
        *reason = "the token says it is signed with " + name + ", which is " + unsupported + ", a JWS algorithm "
            "verify does not support yet";
        return false;
    }
    if (*algorithm == nullptr) {
        *reason = "the header's \"alg\" is none of " + AlgorithmNames(AlgorithmSet::Verified) + " (names are case-sensitive in a token)";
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

// One token, one text: a part spelled another way (padded, or with unused
// bits set) would slip past a deny-list or replay cache keyed on the text.
bool Canonical(const ParsedToken& token, std::string* reason)
{
    if (token.nonCanonical.empty())
        return true;
    *reason = token.nonCanonical.front();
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

// The key to check the token by: the one given, or the one of the set that
// the token's "kid" or algorithm picks.
const VerifyKey* ChooseKey(const ParsedToken& token, const VerifyRequest& request, const Algorithm& algorithm,
    std::string* reason)
{
    if (request.keySet == nullptr)
        return request.key;
    const json_t* kid = json_object_get(token.header.get(), "kid");
    if (kid != nullptr && !json_is_string(kid)) {
        *reason = "the header's \"kid\" is not text, so it names no key of the --jwks set";
        return nullptr;
    }
    const std::string name = kid != nullptr ? std::string(json_string_value(kid), json_string_length(kid)) : "";
    return ChooseJwk(*request.keySet, algorithm, kid != nullptr, name, reason);
}

// Whether the signature holds by algorithm; *key becomes the key it was
// checked with.
Verdict SignatureVerdict(const ParsedToken& token, const VerifyRequest& request, const Algorithm& algorithm,
    const VerifyKey** key, std::string* reason)
{
    if (KeyFor(algorithm) == KeyKind::None) {
        if (token.signature.empty())
            return Verdict::Valid;
        *reason = "the token says \"alg\" none, yet carries a signature";
        return Verdict::Invalid;
    }
    *key = ChooseKey(token, request, algorithm, reason);
    if (*key == nullptr)
        return Verdict::Invalid;
    std::string why;
    if (!KeyFits(algorithm, **key, &why)) {
        *reason = std::string("the token says it is signed with ") + algorithm.name + ", but " + why;
        return Verdict::Invalid;
    }
    const SignatureCheck check = CheckSignature(algorithm, **key, token.signingInput, token.signature, &why);
    if (check == SignatureCheck::Failed) {
        *reason = std::string("the ") + algorithm.name + " signature could not be checked (libcrypto failed)";
        return Verdict::Failed;
    }
    if (check == SignatureCheck::Invalid) {
        *reason = why;
        return Verdict::Invalid;
    }
    return Verdict::Valid;
}

} // namespace

Verdict VerifyParsedToken(const ParsedToken& token, const VerifyRequest& request, const Algorithm** used,
    std::string* reason, const VerifyKey** usedKey)
{
    const Algorithm* algorithm = nullptr;
    if (!Canonical(token, reason) || !NoDuplicates(token, reason) || !HeaderAlgorithm(token, request, &algorithm, reason)
        || !NoCriticalExtensions(token, reason))
        return Verdict::Invalid;
    const VerifyKey* key = request.key;
    const Verdict signature = SignatureVerdict(token, request, *algorithm, &key, reason);
    if (signature != Verdict::Valid)
        return signature;
    if (!CheckClaims(token.payload.get(), request.claims, reason))
        return Verdict::Invalid;
    *used = algorithm;
    if (usedKey != nullptr)
        *usedKey = key;
    return Verdict::Valid;
}

} // namespace jwtgen_host
