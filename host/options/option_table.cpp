/*
 * Holds the option and section tables and turns command-line arguments into rows of them.
 * TakeOption does the parsing: it splits the argument with OptionName, looks the name up for one
 * scope with FindOption and fetches a value with TakeValue if the row has a placeholder. When the
 * lookup fails, it asks UnknownOptionMessage for the error, which can come back here through
 * ClosestOption for a suggestion. The tables are constant, so the rows handed out stay valid and
 * no call depends on an earlier one.
 */
#include "host/options/option_table.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "host/options/option_advice.h"
#include "host/options/option_values.h"

namespace jwtgen_host {
namespace {

constexpr unsigned kGenerate = kScopeGenerate;
constexpr unsigned kDecode = kScopeDecode;
constexpr unsigned kVerify = kScopeVerify;
using S = OptionSection;

// A row of the registered claims, which only sign takes.
constexpr OptionRow Registered(const char* name, OptionId id, const char* value, const char* help)
{
    // --iss, --sub and --aud come back further down through Required, with other ids: here they
    // set a claim, there they check one.
    return {name, nullptr, id, value, kGenerate, S::RegisteredClaims, help};
}

// An option that only verify takes, with its value's placeholder.
constexpr OptionRow VerifyOnly(const char* name, OptionId id, const char* value, const char* help)
{
    // No alias can be given here, so --quiet, which has -q, is written as a full row.
    return {name, nullptr, id, value, kVerify, S::Verify, help};
}

// An option of verify's that requires a claim to be the TEXT given.
constexpr OptionRow Required(const char* name, OptionId id, const char* help)
{
    return VerifyOnly(name, id, "TEXT", help);
}

// A name may stand in two rows, as --alg and --json do, if their scopes share no bit: FindOption
// returns the first row that fits, so an overlap would hide the later one. A null placeholder
// makes the option a switch; TakeOption goes by that alone. The order of rows also settles ties in
// ClosestOption.
const OptionRow kOptions[] = {
    {"--alg", nullptr, OptionId::Alg, "NAME", kGenerate, S::Signing,
        "none, HS256, HS384, HS512, RS256, RS384, RS512, ES256,\n"
        "ES384 or ES512, in any case. Without --alg the token\n"
        "is signed with HS256, which needs a key; an unsigned\n"
        "token only with --alg none."},
    {"--secret-env", nullptr, OptionId::SecretEnv, "NAME", kGenerate | kVerify, S::Signing,
        "the HMAC secret from the environment variable NAME:\n"
        "in neither the command line nor a file"},
    {"--key-file", nullptr, OptionId::KeyFile, "PATH", kGenerate, S::Signing,
        "a PEM private key for RS*/ES*, or a file holding the\n"
        "HMAC secret; - reads standard input"},
    {"--secret", nullptr, OptionId::Secret, "TEXT", kGenerate | kVerify, S::Signing,
        "the HMAC secret (other users may see a command line;\n"
        "prefer --secret-env or --key-file)"},
    {"--keep-newline", nullptr, OptionId::KeepNewline, nullptr, kGenerate | kVerify, S::Signing,
        "keep a trailing newline of an HMAC secret file as part\n"
        "of the secret (by default one trailing \\n or \\r\\n is\n"
        "dropped)"},
    {"--secret-is-text", nullptr, OptionId::SecretIsText, nullptr, kGenerate | kVerify, S::Signing,
        "take a key text that is a PEM block or a JWK as the\n"
        "HMAC secret all the same; without it such a secret\n"
        "for HS* is refused, as the mistake it mostly is"},

    Registered("--sub", OptionId::Sub, "TEXT", "the subject, \"sub\""),
    Registered("--iss", OptionId::Iss, "TEXT", "the issuer, \"iss\""),
    Registered("--aud", OptionId::Aud, "TEXT", "the audience, \"aud\" (one; an array through --json)"),
    Registered("--jti", OptionId::Jti, "TEXT", "the token's id, \"jti\""),
    Registered("--exp", OptionId::Exp, "TIME", "the expiry, \"exp\""),
    Registered("--nbf", OptionId::Nbf, "TIME", "not before, \"nbf\""),
    Registered("--iat", OptionId::Iat, "TIME", "issued at, \"iat\" (by default now)"),
    Registered("--no-iat", OptionId::NoIat, nullptr, "leave out \"iat\""),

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
    {"--strict", nullptr, OptionId::Strict, nullptr, kGenerate, S::Output,
        "refuse a token no verifier takes (expired already, or\n"
        "\"nbf\" not before \"exp\") rather than print it with\n"
        "a warning"},
    {"--module", nullptr, OptionId::Module, "PATH", kGenerate, S::Output,
        "load this module, not the one the command finds"},
    {"--help", "-h", OptionId::Help, nullptr, kGenerate | kDecode | kVerify, S::Output, "print this help"},
    {"--version", nullptr, OptionId::Version, nullptr, kGenerate, S::Output, "print the version"},

    // decode's --json is a switch, not a claims option.
    {"--json", nullptr, OptionId::DecodeJson, nullptr, kDecode | kVerify, S::Decode,
        "print one JSON document {\"header\":...,\"payload\":...}\n"
        "instead"},

    VerifyOnly("--alg", OptionId::VerifyAlg, "NAME[,NAME]...",
        "the algorithms to accept (required), separated by\n"
        "commas: none, HS256, HS384, HS512, RS256, RS384,\n"
        "RS512, ES256, ES384, ES512, PS256, PS384, PS512 or\n"
        "EdDSA, in any case; the header's \"alg\" must be one\n"
        "of them; none only when listed"),
    VerifyOnly("--key-file", OptionId::VerifyKeyFile, "PATH",
        "a PEM public key, certificate or private key, or a\n"
        "JWK (RSA, EC, OKP or oct), or a file holding the\n"
        "HMAC secret; - reads standard input"),
    VerifyOnly("--jwks", OptionId::Jwks, "PATH",
        "a JWK Set ({\"keys\":[...]}): the key the token's\n"
        "\"kid\" names, or the only one that fits its \"alg\""),
    VerifyOnly("--secret-base64url", OptionId::SecretBase64Url, "TEXT",
        "the HMAC key's bytes, any bytes, as base64url (a\n"
        "JWK's \"k\"), for a key that is not text"),
    Required("--iss", OptionId::ExpectIss, "require \"iss\" to be TEXT"),
    Required("--sub", OptionId::ExpectSub, "require \"sub\" to be TEXT"),
    Required("--aud", OptionId::ExpectAud, "require \"aud\" to be TEXT or an array holding it"),
    VerifyOnly("--leeway", OptionId::Leeway, "SECONDS",
        "forgive this much clock skew in \"exp\" and \"nbf\"\n"
        "(30, 30s, 5m; by default 0)"),
    VerifyOnly("--now", OptionId::Now, "TIME",
        "check the times against TIME (epoch seconds, or now\n"
        "with an offset) instead of the clock"),
    {"--quiet", "-q", OptionId::Quiet, nullptr, kVerify, S::Verify,
        "print nothing; the exit status tells"},
};

const OptionSectionRow kSections[] = {
    {S::Signing, "Signing:",
        "An HMAC secret is the bytes of --secret, of the variable --secret-env names,\n"
        "or of the --key-file file (less one line end unless --keep-newline), in sign\n"
        "and verify alike. Signing takes only UTF-8 text without NUL bytes that does\n"
        "not begin with a byte-order mark, which the module signs with exactly, and\n"
        "refuses anything else (exit 2); verify takes any bytes. For signing,\n"
        "binary key bytes cannot be given: encode them as text (base64 or hex) and\n"
        "give the verifier that same text as its secret."},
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
    {S::Verify, "jwtgen verify --alg NAME[,NAME]... [KEY] [OPTION]... [--] [TOKEN|-]:",
        "Checks a token's signature with the key (--secret, --secret-env,\n"
        "--key-file, --jwks or --secret-base64url) and its \"exp\" and \"nbf\", then\n"
        "prints it as decode does. The header's \"alg\" is never trusted alone: it\n"
        "must be listed, and fit the key. Only a compact token in canonical base64url\n"
        "(no padding, no stray bits, no white space inside) is taken; any other text,\n"
        "like a token that is not valid, exits 5 (see the exit status below)."},
};

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative value other than EOF, which a byte
        // above 127 can be where char is signed.
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Edits (insertions, deletions, changes, swaps of neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b)
{
    const size_t columns = b.size() + 1;
    // Cell i * columns + j holds the distance from the first i characters of a to the first j of
    // b. Rows are filled from the top, so the cells read below are already final.
    std::vector<size_t> d((a.size() + 1) * columns);
    for (size_t i = 0; i <= a.size(); ++i) {
        for (size_t j = 0; j <= b.size(); ++j) {
            size_t& cell = d[i * columns + j];
            // Turning an empty text into j characters takes j insertions, and i characters into
            // nothing i deletions. Leaving here also keeps the i - 1 and j - 1 below from wrapping
            // round.
            if (i == 0 || j == 0) {
                cell = i + j;
                continue;
            }
            cell = std::min({d[(i - 1) * columns + j] + 1, d[i * columns + j - 1] + 1,
                d[(i - 1) * columns + j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours swapped count as one edit. For --secrte and --secret the last two
            // letters match crosswise, so the result is 1; without this step it would be 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, d[(i - 2) * columns + j - 2] + 1);
        }
    }
    return d.back();
}

// True only if text is longer than head: equal texts give false. ClosestOption relies on that when
// it reads the character just after the head.
bool StartsWith(const std::string& text, const std::string& head)
{
    return text.size() > head.size() && text.compare(0, head.size(), head) == 0;
}

} // namespace

const OptionRow* OptionTable(size_t* count)
{
    *count = sizeof kOptions / sizeof kOptions[0];
    return kOptions;
}

const OptionSectionRow* OptionSections(size_t* count)
{
    *count = sizeof kSections / sizeof kSections[0];
    return kSections;
}

const OptionRow* FindOption(unsigned scope, const std::string& name)
{
    for (const OptionRow& row : kOptions) {
        // The name must be whole and in the exact case; near misses are left to ClosestOption.
        const bool named = name == row.name || (row.alias != nullptr && name == row.alias);
        // The scope picks between rows of one name: --json finds OptionId::Json for sign and
        // OptionId::DecodeJson for decode or verify.
        if (named && (row.scopes & scope) != 0)
            return &row;
    }
    return nullptr;
}

// Goes through the rows of scope once, gathering three kinds of guess, and ranks them after the
// loop, since a later row can still change each. Only a match that differs in nothing but case
// ends the search at once.
const OptionRow* ClosestOption(unsigned scope, const std::string& name)
{
    // A letter must follow the head: --subject counts as beginning with --sub, but --sub-id does
    // not.
    const OptionRow* longestHead = nullptr;  // a name that name begins with
    const OptionRow* onlyExtension = nullptr;
    size_t extensions = 0;
    const OptionRow* nearest = nullptr;
    // One more than the largest distance accepted below, so the first near row gets in.
    size_t nearestDistance = 3;
    for (const OptionRow& row : kOptions) {
        if ((row.scopes & scope) == 0)
            continue;
        const std::string option = row.name;
        if (SameIgnoringCase(name, option))
            return &row;
        // Only long names: "-P" heads every "-P..." and is found as itself.
        if (option.size() > 3 && StartsWith(name, option) && isalpha(static_cast<unsigned char>(name[option.size()]))
            && (longestHead == nullptr || option.size() > strlen(longestHead->name)))
            longestHead = &row;
        // Needs at least two characters after the dashes. --key extends to --key-file alone, while
        // --ke also heads --keep-newline, so the count becomes 2 and neither is offered on this
        // ground.
        if (name.size() > 3 && StartsWith(option, name)) {
            onlyExtension = &row;
            ++extensions;
        }
        // One slip in a short name, two in a long one.
        const size_t distance = EditDistance(name, option);
        // The size includes the dashes: --sub has 5 characters and allows one slip, --quiet has 7
        // and allows two.
        const size_t slips = option.size() > 6 ? 2 : 1;
        // The strict comparison keeps the earlier row on a tie: for sign, --ixt is one change from
        // both --iat and --int, and --iat is offered.
        if (option.size() > 4 && distance <= slips && distance < nearestDistance) {
            nearest = &row;
            nearestDistance = distance;
        }
    }
    // A name that carries on from an option outranks one cut short, and both outrank a slip.
    // --keyfile is neither of the first two, and reaches --key-file at distance 1.
    if (longestHead != nullptr)
        return longestHead;
    if (extensions == 1)
        return onlyExtension;
    return nearest;
}

// argv[*i] must already be known to look like an option, as OptionName takes at least two
// characters for granted. On success *i stands on the last argument used up, so the next unread
// one is at *i + 1.
const OptionRow* TakeOption(int argc, char** argv, int* i, unsigned scope, std::string* option, const char** value,
    std::string* error)
{
    *option = OptionName(argv[*i], value);
    // *option holds the name without its value by now, so the messages below cannot repeat a
    // secret given as --secret=TEXT.
    const OptionRow* info = FindOption(scope, *option);
    if (info == nullptr) {
        *error = UnknownOptionMessage(scope, *option);
        return nullptr;
    }
    if (info->value != nullptr)
        return TakeValue(argc, argv, i, *option, value, error) ? info : nullptr;
    // The test is for null, not for empty, so --dump= is refused like --dump=1. Short switches
    // cannot be joined either: -qh is read as -q with the value h.
    if (*value != nullptr) {
        *error = *option + " takes no value; see jwtgen --help";
        return nullptr;
    }
    return info;
}

} // namespace jwtgen_host
