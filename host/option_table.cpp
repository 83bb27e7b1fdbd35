#include "host/option_table.h"

namespace jwtgen_host {
namespace {

constexpr unsigned kGenerate = kScopeGenerate;
constexpr unsigned kDecode = kScopeDecode;
using S = OptionSection;

const OptionSpec kOptions[] = {
    {"--alg", nullptr, OptionId::Alg, "NAME", kGenerate, S::Signing,
        "none, HS256, HS384, HS512, RS256, RS384, RS512, ES256,\n"
        "ES384 or ES512, in any case. Without --alg the token\n"
        "is signed with HS256, which needs a key; an unsigned\n"
        "token only with --alg none."},
    {"--secret-env", nullptr, OptionId::SecretEnv, "NAME", kGenerate, S::Signing,
        "the HMAC secret from the environment variable NAME:\n"
        "in neither the command line nor a file"},
    {"--key-file", nullptr, OptionId::KeyFile, "PATH", kGenerate, S::Signing,
        "a PEM private key for RS*/ES*, or a file holding the\n"
        "HMAC secret, read as UTF-8; - reads standard input"},
    {"--secret", nullptr, OptionId::Secret, "TEXT", kGenerate, S::Signing,
        "the HMAC secret (other users may see a command line;\n"
        "prefer --secret-env or --key-file)"},
    {"--keep-newline", nullptr, OptionId::KeepNewline, nullptr, kGenerate, S::Signing,
        "keep a trailing newline of an HMAC secret file as part\n"
        "of the secret (by default one trailing \\n or \\r\\n is\n"
        "dropped)"},
    {"--secret-is-text", nullptr, OptionId::SecretIsText, nullptr, kGenerate, S::Signing,
        "take a key text that is a PEM block or a JWK as the\n"
        "HMAC secret all the same; without it such a secret\n"
        "for HS* is refused, as the mistake it mostly is"},

    {"--sub", nullptr, OptionId::Sub, "TEXT", kGenerate, S::RegisteredClaims, "the subject, \"sub\""},
    {"--iss", nullptr, OptionId::Iss, "TEXT", kGenerate, S::RegisteredClaims, "the issuer, \"iss\""},
    {"--aud", nullptr, OptionId::Aud, "TEXT", kGenerate, S::RegisteredClaims,
        "the audience, \"aud\" (one; an array through --json)"},
    {"--jti", nullptr, OptionId::Jti, "TEXT", kGenerate, S::RegisteredClaims, "the token's id, \"jti\""},
    {"--exp", nullptr, OptionId::Exp, "TIME", kGenerate, S::RegisteredClaims, "the expiry, \"exp\""},
    {"--nbf", nullptr, OptionId::Nbf, "TIME", kGenerate, S::RegisteredClaims, "not before, \"nbf\""},
    {"--iat", nullptr, OptionId::Iat, "TIME", kGenerate, S::RegisteredClaims,
        "issued at, \"iat\" (by default now)"},
    {"--no-iat", nullptr, OptionId::NoIat, nullptr, kGenerate, S::RegisteredClaims, "leave out \"iat\""},

    {"-P", nullptr, OptionId::TextClaim, "NAME=TEXT", kGenerate, S::CustomClaims, "a text claim"},
    {"--int", nullptr, OptionId::IntClaim, "NAME=N", kGenerate, S::CustomClaims, "a 32-bit integer claim"},
    {"--bool", nullptr, OptionId::BoolClaim, "NAME=true|false", kGenerate, S::CustomClaims,
        "a boolean claim (true or false in any case)"},
    {"--json", nullptr, OptionId::Json, "JSON|@FILE", kGenerate, S::CustomClaims,
        "merge the members of a JSON object, given or read\n"
        "from FILE, into the claims, replacing claims of the\n"
        "same names; @- reads standard input"},

    {"--dump", nullptr, OptionId::Dump, nullptr, kGenerate, S::Output,
        "print the readable header.payload instead of the token"},
    {"--module", nullptr, OptionId::Module, "PATH", kGenerate, S::Output,
        "load this module instead of the one beside the command"},
    {"--help", "-h", OptionId::Help, nullptr, kGenerate | kDecode, S::Output, "print this help"},
    {"--version", nullptr, OptionId::Version, nullptr, kGenerate, S::Output, "print the version"},

    // decode's --json is a switch, not a claims option.
    {"--json", nullptr, OptionId::DecodeJson, nullptr, kDecode, S::Decode,
        "print one JSON document {\"header\":...,\"payload\":...}\n"
        "instead"},
};

const OptionSectionSpec kSections[] = {
    {S::Signing, "Signing:",
        "The module takes its key as text, so a secret must be UTF-8 text without NUL\n"
        "bytes; binary key bytes cannot be given. Encode them as text (base64 or hex)\n"
        "and give the verifier that same text as its secret."},
    {S::RegisteredClaims, "Registered claims:",
        "TIME is epoch seconds, now, or now with an offset: +90 or +30s (seconds),\n"
        "+15m, +1h, +7d, +2w, -5m; the interface holds 32-bit seconds, so nothing\n"
        "after 2038-01-19T03:14:07Z."},
    {S::CustomClaims, "Custom claims:",
        "Claims are applied in the order given; a claim given twice is refused,\n"
        "except that --json replaces what came before it."},
    {S::Output, "Output and module:", nullptr},
    {S::Decode, "jwtgen decode [--json] [--] [TOKEN|-]:",
        "Prints the header and payload of a compact token (from standard input when\n"
        "TOKEN is - or absent) as indented JSON, with its times also as UTC dates.\n"
        "The signature is not checked."},
};

} // namespace

const OptionSpec* OptionTable(size_t* count)
{
    *count = sizeof kOptions / sizeof kOptions[0];
    return kOptions;
}

const OptionSectionSpec* OptionSections(size_t* count)
{
    *count = sizeof kSections / sizeof kSections[0];
    return kSections;
}

const OptionSpec* FindOption(unsigned scope, const std::string& name)
{
    for (const OptionSpec& spec : kOptions) {
        const bool named = name == spec.name || (spec.alias != nullptr && name == spec.alias);
        if (named && (spec.scopes & scope) != 0)
            return &spec;
    }
    return nullptr;
}

} // namespace jwtgen_host
