/*
 * Finds algorithms by name and words them for messages. Lookup and listing both walk kAlgorithms,
 * so they follow the same rows and order; a small local table only describes some names that
 * jwtgen does not support.
 */
#include "host/shared/algorithms.h"

#include <ctype.h>

namespace jwtgen_host {
namespace {

bool SameIgnoringCase(const std::string& text, const char* name)
{
    size_t i = 0;
    for (; i < text.size() && name[i] != '\0'; ++i) {
        // The casts matter: tolower is undefined for negative char values other than EOF.
        if (tolower(static_cast<unsigned char>(text[i])) != tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    // Both must end together: "HS25" against "HS256" stops at i = 4 with '6' left over, so a
    // prefix does not match.
    return i == text.size() && name[i] == '\0';
}

} // namespace

const Algorithm* FindAlgorithm(const std::string& name)
{
    for (const Algorithm& algorithm : JWT::Jws::kAlgorithms) {
        if (SameIgnoringCase(name, algorithm.name))
            return &algorithm;
    }
    return nullptr;
}

const char* AlgorithmKind(const Algorithm& algorithm)
{
    // Tested before the family, whose RSA row names PKCS #1 v1.5.
    if (algorithm.padding == JWT::Jws::Padding::Pss)
        return "RSASSA-PSS";
    return FactsOf(algorithm.family).kind;
}

const char* UnsupportedAlgorithmKind(const std::string& name)
{
    const struct {
        const char* name;
        const char* kind;
    } known[] = {
        {"Ed25519", "EdDSA on Ed25519 by its fully-specified name (tokens that list EdDSA verify)"},
        {"Ed448", "EdDSA on Ed448"}, {"ES256K", "ECDSA on secp256k1"},
    };
    for (const auto& each : known) {
        if (SameIgnoringCase(name, each.name))
            return each.kind;
    }
    return nullptr;
}

std::string AlgorithmNames(AlgorithmSet set)
{
    std::string names;
    for (const Algorithm& algorithm : JWT::Jws::kAlgorithms) {
        if (set == AlgorithmSet::Signed && !JWT::Jws::ModuleSigns(algorithm))
            continue;
        if (!names.empty())
            names += ", ";
        names += algorithm.name;
    }
    return names;
}

} // namespace jwtgen_host
