/*
 * Turns the arguments of jwtgen verify into a VerifyOptions and refuses combinations that cannot
 * work together. The argument walker hands options to Apply, which offers them to the shared
 * parser first and then to the handler for their kind. Values go straight into the caller's
 * struct, so after a failure it may hold part of the command line. Checks that span several
 * options wait for Finish, which runs after a successful walk unless help was asked for.
 */
#include "host/verify/verify_options.h"

#include <stdlib.h>
#include <string.h>

#include "host/options/option_table.h"
#include "host/options/option_values.h"
#include "host/options/subcommand_arguments.h"
#include "host/shared/time_value.h"

namespace jwtgen_host {
namespace {

// Keeps a pointer to the caller's struct, which must outlive the parser, and the little state
// needed to notice a repeated option.
class VerifyParser {
public:
    VerifyParser(int64_t now, VerifyOptions* options)
        : m_options(options), m_shared("verify: ", kScopeVerify, &options->shared)
    {
        // This time stands unless --now replaces it, and it is also the base for an offset given
        // to --now, so it must be set before any option is applied.
        m_options->expected.now = now;
    }

    bool Apply(const OptionRow& info, const std::string& option, const char* value, std::string* error);
    bool Finish(std::string* error);

private:
    bool Algorithms(const std::string& option, const std::string& list, std::string* error);
    bool Expect(ExpectedClaim* claim, const std::string& option, const std::string& value, std::string* error);
    bool Seconds(OptionId id, const std::string& option, const std::string& value, std::string* error);

    VerifyOptions* m_options;
    SharedOptionParser m_shared;
    // The fields themselves cannot show a repeat: now is filled in by the constructor, and a
    // leeway of 0 may have been given.
    bool m_leewaySeen = false;
    bool m_nowSeen = false;
};

// Splits the list at commas and looks names up as written, spaces included. For HS256,RS256 the
// first comma is at 5, so substr(0, 5) gives HS256 and start becomes 6; no further comma is found,
// so the rest is the last name. Names ahead of a refused one are already in allowed when this
// returns false.
bool VerifyParser::Algorithms(const std::string& option, const std::string& list, std::string* error)
{
    // An accepted list leaves at least one entry here, so a non-empty vector means that the option
    // came before.
    if (!m_options->allowed.empty()) {
        *error = "verify: " + option + " is given twice; list every algorithm in one, separated by commas";
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const Algorithm* algorithm = FindAlgorithm(name);
        const char* unsupported = UnsupportedAlgorithmKind(name);
        // Tested before the general refusal, so that a real JWS algorithm without support here is
        // not reported as being no algorithm.
        if (algorithm == nullptr && unsupported != nullptr) {
            *error = "verify: " + option + " " + name + " is " + unsupported + ", a JWS algorithm that verify does "
                "not support yet; it checks " + AlgorithmNames(AlgorithmSet::Verified) + ", separated by commas";
            return false;
        }
        if (algorithm == nullptr) {
            *error = "verify: " + option + " \"" + (IsUtf8(name) ? name : "(not UTF-8)") + "\" is no algorithm; "
                "give one or more of " + AlgorithmNames(AlgorithmSet::Verified) + ", separated by commas";
            return false;
        }
        // HS256,HS256 leaves one entry. The test compares addresses, so it relies on FindAlgorithm
        // returning the same object for the same name.
        bool listed = false;
        for (const Algorithm* each : m_options->allowed)
            listed = listed || each == algorithm;
        if (!listed)
            m_options->allowed.push_back(algorithm);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

bool VerifyParser::Expect(ExpectedClaim* claim, const std::string& option, const std::string& value, std::string* error)
{
    if (claim->given) {
        *error = "verify: " + option + " is given twice; give it once";
        return false;
    }
    if (!IsUtf8(value)) {
        *error = "verify: " + option + ": the value is not valid UTF-8, so no claim can hold it; give UTF-8 text";
        return false;
    }
    // Kept apart from the value, so that expecting the empty text still counts as an expectation.
    claim->given = true;
    claim->value = value;
    return true;
}

// --leeway is a length of time, as an offset is written; --now a time, in
// epoch seconds of any size or as now with an offset.
bool VerifyParser::Seconds(OptionId id, const std::string& option, const std::string& value, std::string* error)
{
    const bool leeway = id == OptionId::Leeway;
    if (leeway ? m_leewaySeen : m_nowSeen) {
        *error = "verify: " + option + " is given twice; give it once";
        return false;
    }
    (leeway ? m_leewaySeen : m_nowSeen) = true;
    const std::string shown = IsUtf8(value) ? "\"" + value + "\"" : "(not UTF-8)";
    int32_t seconds = 0;
    if (leeway) {
        // A sign is refused because one is added in the next step: 5m is parsed as +5m from base
        // 0, so the result is the length itself.
        const bool unsigned_ = !value.empty() && value[0] != '+' && value[0] != '-';
        if (!unsigned_ || ParseTimeValue("+" + value, 0, &seconds) != TimeParse::Ok) {
            *error = "verify: " + option + " " + shown + " is not a length of time; give seconds, or a number "
                "with s, m, h, d or w, such as 30, 30s or 5m";
            return false;
        }
        m_options->expected.leeway = seconds;
        return true;
    }
    char* end = nullptr;
    // On overflow strtoll returns LLONG_MAX, which the bound below turns away. It would also
    // accept leading spaces and a sign, hence the separate test for digits.
    const long long epoch = strtoll(value.c_str(), &end, 10);
    const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    // Plain epoch seconds skip ParseTimeValue, whose result has 32 bits: 4102444800 is above
    // 2147483647 and still accepted here. Text that fails this test is tried as now or an offset.
    if (digits && *end == '\0' && epoch < (1LL << 50)) {
        m_options->expected.now = epoch;
        return true;
    }
    // The base is still the constructor's time, since a second --now was refused above.
    if (ParseTimeValue(value, m_options->expected.now, &seconds) != TimeParse::Ok) {
        *error = "verify: " + option + " " + shown + " is not a time; give epoch seconds, now, or now with an "
            "offset such as +1h or -7d";
        return false;
    }
    m_options->expected.now = seconds;
    return true;
}

bool VerifyParser::Apply(const OptionRow& info, const std::string& option, const char* value, std::string* error)
{
    // The key before text is made: a secret copied into a std::string
    // would be freed unwiped.
    const SharedOptionParser::Result shared = m_shared.Apply(info, option, value, error);
    if (shared != SharedOptionParser::Result::NotShared)
        return shared == SharedOptionParser::Result::Taken;
    // An option without a value may come with a null pointer, from which a std::string must not be
    // built.
    const std::string text = value != nullptr ? value : "";
    switch (info.id) {
    case OptionId::VerifyAlg:
        return Algorithms(option, text, error);
    case OptionId::ExpectIss:
        return Expect(&m_options->expected.issuer, option, text, error);
    case OptionId::ExpectSub:
        return Expect(&m_options->expected.subject, option, text, error);
    case OptionId::ExpectAud:
        return Expect(&m_options->expected.audience, option, text, error);
    case OptionId::Leeway:
    case OptionId::Now:
        return Seconds(info.id, option, text, error);
    case OptionId::Quiet:
        m_options->quiet = true;
        return true;
    case OptionId::DecodeJson:
        m_options->json = true;
        return true;
    default:
        return true;  // not in this scope
    }
}

// These checks wait for the end because options may come in any order. The empty list is refused
// first, as the key checks draw on it.
bool VerifyParser::Finish(std::string* error)
{
    if (m_options->allowed.empty()) {
        *error = "verify needs --alg, the algorithms to accept (such as --alg RS256 or --alg HS256,HS512): the "
                 "token's own \"alg\" is never trusted alone";
        return false;
    }
    // One algorithm that takes a key is enough: none,HS256 needs a key, while none alone must not
    // have one.
    bool keyed = false;
    for (const Algorithm* algorithm : m_options->allowed)
        keyed = keyed || KeyFor(*algorithm) != KeyKind::None;
    if (keyed && m_options->shared.key.source == KeySource::None) {
        *error = "verify needs the key: give --secret-env NAME, --key-file PATH, --jwks PATH, --secret-base64url "
                 "TEXT or --secret TEXT";
        return false;
    }
    if (!keyed && m_options->shared.key.source != KeySource::None) {
        *error = "verify: a key is given, but --alg allows only none, which checks no signature; list the "
                 "algorithm the key is for";
        return false;
    }
    if (m_options->quiet && m_options->json) {
        *error = "verify: --quiet prints nothing and --json prints JSON; give one of them";
        return false;
    }
    // Standard input can be read through only once, so it cannot supply both the key and the
    // token.
    if (m_options->shared.key.file == "-" && m_options->token.token.empty()) {
        *error = std::string("verify: standard input is named twice (")
            + (m_options->shared.key.source == KeySource::JwkSetFile ? "--jwks" : "--key-file") + " - and the token); give the token as an argument, or the key in a file";
        return false;
    }
    return true;
}

} // namespace

bool ParseVerifyOptions(int argc, char** argv, int64_t now, VerifyOptions* options, std::string* error)
{
    VerifyParser parser(now, options);
    const auto apply = [&parser](const OptionRow& info, const std::string& option, const char* value,
                                 std::string* message) { return parser.Apply(info, option, value, message); };
    if (!WalkSubcommandArguments("verify", kScopeVerify, argc, argv, &options->token, &options->shared.help, error,
            apply))
        return false;
    // Help skips the final checks, so asking for it works without --alg or a key.
    return options->shared.help || parser.Finish(error);
}

} // namespace jwtgen_host
