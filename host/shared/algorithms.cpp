#include "host/shared/algorithms.h"

#include <ctype.h>

#include <jwtgen/jwtgen.h>

namespace jwtgen_host {
namespace {

const Algorithm kAlgorithms[] = {
    {"none", JWT::JWT_ALGORITHM_NONE, KeyKind::None, nullptr, nullptr},
    {"HS256", JWT::JWT_ALGORITHM_HS256, KeyKind::Secret, "SHA256", nullptr},
    {"HS384", JWT::JWT_ALGORITHM_HS384, KeyKind::Secret, "SHA384", nullptr},
    {"HS512", JWT::JWT_ALGORITHM_HS512, KeyKind::Secret, "SHA512", nullptr},
    {"RS256", JWT::JWT_ALGORITHM_RS256, KeyKind::Rsa, "SHA256", nullptr},
    {"RS384", JWT::JWT_ALGORITHM_RS384, KeyKind::Rsa, "SHA384", nullptr},
    {"RS512", JWT::JWT_ALGORITHM_RS512, KeyKind::Rsa, "SHA512", nullptr},
    {"ES256", JWT::JWT_ALGORITHM_ES256, KeyKind::Ec, "SHA256", "P-256"},
    {"ES384", JWT::JWT_ALGORITHM_ES384, KeyKind::Ec, "SHA384", "P-384"},
    {"ES512", JWT::JWT_ALGORITHM_ES512, KeyKind::Ec, "SHA512", "P-521"},
};

bool SameIgnoringCase(const std::string& text, const char* name)
{
    size_t i = 0;
    for (; i < text.size() && name[i] != '\0'; ++i) {
        if (tolower(static_cast<unsigned char>(text[i])) != tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return i == text.size() && name[i] == '\0';
}

} // namespace

const Algorithm* FindAlgorithm(const std::string& name)
{
    for (const Algorithm& algorithm : kAlgorithms) {
        if (SameIgnoringCase(name, algorithm.name))
            return &algorithm;
    }
    return nullptr;
}

const char* UnsupportedAlgorithmKind(const std::string& name)
{
    const struct {
        const char* name;
        const char* kind;
    } known[] = {
        {"PS256", "RSASSA-PSS"}, {"PS384", "RSASSA-PSS"}, {"PS512", "RSASSA-PSS"}, {"EdDSA", "EdDSA (Ed25519, Ed448)"},
        {"Ed25519", "EdDSA"}, {"Ed448", "EdDSA"}, {"ES256K", "ECDSA on secp256k1"},
    };
    for (const auto& each : known) {
        if (SameIgnoringCase(name, each.name))
            return each.kind;
    }
    return nullptr;
}

std::string AlgorithmNames()
{
    std::string names;
    for (const Algorithm& algorithm : kAlgorithms) {
        if (!names.empty())
            names += ", ";
        names += algorithm.name;
    }
    return names;
}

} // namespace jwtgen_host
