#include "host/sign/sign_options.h"

#include <string.h>

#include <limits>

#include "host/options/option_advice.h"
#include "host/options/option_table.h"
#include "host/options/option_values.h"
#include "host/shared/time_value.h"
#include "host/sign/module_text.h"
#include "text/utf.h"

namespace jwtgen_host {
namespace {

// The registered claims an option sets, the claim's name, and whether its
// value is a time.
struct RegisteredOption {
    OptionId id;
    ClaimOptionKind kind;
    const char* claim;
    bool time;
};

constexpr RegisteredOption kRegisteredOptions[] = {
    {OptionId::Sub, ClaimOptionKind::Subject, "sub", false},
    {OptionId::Iss, ClaimOptionKind::Issuer, "iss", false},
    {OptionId::Aud, ClaimOptionKind::Audience, "aud", false},
    {OptionId::Jti, ClaimOptionKind::JWTId, "jti", false},
    {OptionId::Exp, ClaimOptionKind::Expiration, "exp", true},
    {OptionId::Nbf, ClaimOptionKind::NotBefore, "nbf", true},
    {OptionId::Iat, ClaimOptionKind::IssuedAt, "iat", true},
};

class Parser {
public:
    // named: the run began "jwtgen sign", whose --help is its own page.
    Parser(int64_t now, SignOptions* options)
        : m_now(now), m_options(options), m_shared("", kScopeGenerate, &options->shared)
    {
    }

    bool Apply(const OptionRow& info, const std::string& option, const char* value, std::string* error);
    bool Finish(std::string* error);

private:
    bool Registered(const RegisteredOption& registered, const std::string& option, const std::string& value,
        std::string* error);
    bool Time(const RegisteredOption& registered, const std::string& option, const std::string& value,
        std::string* error);
    bool Algorithm(const std::string& option, const std::string& text, std::string* error);
    bool Claim(OptionId id, const std::string& option, const std::string& text, std::string* error);
    bool Custom(OptionId id, const std::string& option, const std::string& value, std::string* error);
    bool Json(const std::string& option, const std::string& value, std::string* error);
    bool Once(bool* seen, const std::string& option, std::string* error);
    bool SecretReachesModule(std::string* error) const;
    bool NamesIssuedAt() const;

    int64_t m_now;
    SignOptions* m_options;
    SharedOptionParser m_shared;
    bool m_noIat = false;
};

bool Parser::Once(bool* seen, const std::string& option, std::string* error)
{
    if (*seen) {
        *error = option + " is given twice; give it once";
        return false;
    }
    *seen = true;
    return true;
}

bool Parser::Registered(const RegisteredOption& registered, const std::string& option, const std::string& value,
    std::string* error)
{
    if (!IsUtf8(value)) {
        *error = option + ": the value is not valid UTF-8; give UTF-8 text";
        return false;
    }
    std::string why;
    if (!ReachesModuleExactly(value, &why)) {
        *error = option + ": " + why;
        return false;
    }
    ClaimOption claim;
    claim.kind = registered.kind;
    claim.option = option;
    claim.name = registered.claim;
    claim.text = value;
    m_options->claims.push_back(claim);
    return true;
}

bool Parser::Time(const RegisteredOption& registered, const std::string& option, const std::string& value,
    std::string* error)
{
    ClaimOption claim;
    claim.kind = registered.kind;
    claim.option = option;
    claim.name = registered.claim;
    const std::string shown = IsUtf8(value) ? "\"" + value + "\"" : "(not UTF-8)";
    switch (ParseTimeValue(value, m_now, &claim.number)) {
    case TimeParse::Ok:
        m_options->claims.push_back(claim);
        return true;
    case TimeParse::TooLate:
        *error = option + " " + shown + " is after 2038-01-19T03:14:07Z, the last second the interface can "
            "hold: it takes times as signed 32-bit seconds; give an earlier time";
        return false;
    case TimeParse::TooEarly:
        *error = option + " " + shown + " is before 1901-12-13T20:45:52Z, the first second the interface "
            "can hold: it takes times as signed 32-bit seconds; give a later time";
        return false;
    case TimeParse::Malformed:
        break;
    }
    *error = option + " " + shown + " is not a time; give epoch seconds, now, or now with an offset "
        "such as +90, +30s, +15m, +1h, +7d, +2w or -5m";
    return false;
}

bool Parser::Custom(OptionId id, const std::string& option, const std::string& value, std::string* error)
{
    ClaimOption claim;
    claim.option = option;
    std::string right;
    if (!SplitAssignment(value, &claim.name, &right)) {
        *error = option + " needs NAME=VALUE, for example " + option + (id == OptionId::TextClaim ? " role=admin"
            : id == OptionId::IntClaim ? " level=3" : " admin=true");
        return false;
    }
    if (claim.name.empty()) {
        *error = option + " needs a claim name before the =; a claim's name cannot be empty";
        return false;
    }
    if (!IsUtf8(claim.name) || !IsUtf8(right)) {
        *error = option + ": the name or value is not valid UTF-8; give UTF-8 text";
        return false;
    }
    std::string why;
    if (!ReachesModuleExactly(claim.name, &why) || !ReachesModuleExactly(right, &why)) {
        *error = option + " " + claim.name + "=...: " + why;
        return false;
    }
    switch (id) {
    case OptionId::TextClaim:
        claim.kind = ClaimOptionKind::Text;
        claim.text = right;
        break;
    case OptionId::IntClaim:
        claim.kind = ClaimOptionKind::Integer;
        if (!ParseInt32(right, &claim.number)) {
            *error = option + " " + claim.name + "=\"" + right + "\" is not a 32-bit integer; "
                "give a whole number from -2147483648 to 2147483647";
            return false;
        }
        break;
    default:
        claim.kind = ClaimOptionKind::Boolean;
        if (!ParseBoolean(right, &claim.number)) {
            *error = option + " " + claim.name + "=\"" + right + "\" is not a boolean; give true or false";
            return false;
        }
        break;
    }
    m_options->claims.push_back(claim);
    return true;
}

bool Parser::Json(const std::string& option, const std::string& value, std::string* error)
{
    ClaimOption claim;
    claim.option = option;
    if (!value.empty() && value[0] == '@') {
        claim.kind = ClaimOptionKind::JsonFile;
        claim.text = value.substr(1);
        if (claim.text.empty()) {
            *error = option + " @ needs a file name after the @, for example --json @claims.json "
                "(or --json @- for standard input)";
            return false;
        }
    } else {
        claim.kind = ClaimOptionKind::Json;
        claim.text = value;
        if (!IsUtf8(value)) {
            *error = option + ": the JSON text is not valid UTF-8; give UTF-8 text";
            return false;
        }
        std::string why;
        if (!ReachesModuleExactly(value, &why)) {
            *error = option + ": " + why;
            return false;
        }
    }
    m_options->claims.push_back(claim);
    return true;
}

// The secret as the module will take it: the interface takes the key as
// text, so signing refuses bytes it would change on the way. Looked at
// where it stands: a std::string copy would be freed unwiped.
bool Parser::SecretReachesModule(std::string* error) const
{
    const KeyOptions& key = m_options->shared.key;
    if (key.source != KeySource::Argument && key.source != KeySource::Environment)
        return true;
    const std::string option = key.source == KeySource::Environment ? "--secret-env" : "--secret";
    if (!JWT::Utf::IsWellFormedUtf8(key.secret, strlen(key.secret))) {
        *error = option + ": the secret is not valid UTF-8; the interface takes the key as text, so give "
            "UTF-8 text (for binary key bytes, see jwtgen --help)";
        return false;
    }
    std::string why;
    if (!ReachesModuleExactly(key.secret, strlen(key.secret), &why)) {
        *error = option + ": the secret cannot be signed with as it is: " + why;
        return false;
    }
    return true;
}

bool Parser::Algorithm(const std::string& option, const std::string& text, std::string* error)
{
    if (!Once(&m_options->algorithmGiven, option, error))
        return false;
    m_options->algorithm = FindAlgorithm(text);
    if (m_options->algorithm == nullptr) {
        *error = option + " \"" + (IsUtf8(text) ? text : "(not UTF-8)") + "\" is no algorithm; give one of "
            + AlgorithmNames(AlgorithmSet::Signed);
        return false;
    }
    if (!JWT::Jws::ModuleSigns(*m_options->algorithm)) {
        // The module's algorithm codes are fixed; a host cannot ask it for this one.
        *error = option + " " + m_options->algorithm->name + " is " + AlgorithmKind(*m_options->algorithm)
            + ", which jwtgen verify checks but the module does not sign; sign with one of "
            + AlgorithmNames(AlgorithmSet::Signed);
        return false;
    }
    return true;
}

bool Parser::Claim(OptionId id, const std::string& option, const std::string& text, std::string* error)
{
    for (const RegisteredOption& registered : kRegisteredOptions) {
        if (registered.id == id)
            return registered.time ? Time(registered, option, text, error) : Registered(registered, option, text, error);
    }
    if (id == OptionId::Json)
        return Json(option, text, error);
    return Custom(id, option, text, error);
}

bool Parser::Apply(const OptionRow& info, const std::string& option, const char* value, std::string* error)
{
    // The key before text is made: a secret copied into a std::string
    // would be freed unwiped.
    const SharedOptionParser::Result shared = m_shared.Apply(info, option, value, error);
    if (shared != SharedOptionParser::Result::NotShared)
        return shared == SharedOptionParser::Result::Taken;
    const std::string text = value != nullptr ? value : "";
    const bool claim = info.section == OptionSection::RegisteredClaims || info.section == OptionSection::CustomClaims;
    switch (info.id) {
    case OptionId::Alg:
        return Algorithm(option, text, error);
    case OptionId::NoIat:
        m_noIat = true;
        break;
    case OptionId::Dump:
        m_options->dump = true;
        break;
    case OptionId::Strict:
        m_options->strict = true;
        break;
    case OptionId::Version:
        m_options->version = true;
        break;
    default:
        return !claim || Claim(info.id, option, text, error);
    }
    return true;
}

// Whether an option of the user's own sets "iat", so the default must not.
bool Parser::NamesIssuedAt() const
{
    for (const ClaimOption& claim : m_options->claims) {
        if (claim.name == "iat")
            return true;
    }
    return false;
}

bool Parser::Finish(std::string* error)
{
    if (!SecretReachesModule(error))
        return false;
    int readers = m_options->shared.key.file == "-" ? 1 : 0;
    for (const ClaimOption& claim : m_options->claims)
        readers += claim.kind == ClaimOptionKind::JsonFile && claim.text == "-" ? 1 : 0;
    if (readers > 1) {
        *error = "standard input is named twice (--key-file - or --json @-); it can be read once, so give a "
            "file to all but one of them";
        return false;
    }
    if (KeyFor(*m_options->algorithm) == KeyKind::None && m_options->shared.key.source != KeySource::None) {
        *error = "a key is given, but --alg is none, which signs nothing; give --alg HS256 or another "
            "algorithm that uses the key";
        return false;
    }
    if (m_noIat) {
        for (const ClaimOption& claim : m_options->claims) {
            if (claim.kind == ClaimOptionKind::IssuedAt) {
                *error = "--no-iat and --iat are both given; give one of them";
                return false;
            }
        }
        return true;
    }
    // Issued now, as other JWT tools do; first, so --json may still replace it.
    if (!NamesIssuedAt()) {
        if (m_now > std::numeric_limits<int32_t>::max() || m_now < 0) {
            *error = "the clock says a time the interface cannot hold as \"iat\" (it takes signed 32-bit "
                "seconds, up to 2038-01-19T03:14:07Z); give --iat or --no-iat";
            return false;
        }
        ClaimOption issued;
        issued.kind = ClaimOptionKind::IssuedAt;
        issued.option = "--iat now (the default; --no-iat leaves it out)";
        issued.name = "iat";
        issued.number = static_cast<int32_t>(m_now);
        m_options->claims.insert(m_options->claims.begin(), issued);
    }
    return true;
}

} // namespace

bool ParseSignOptions(int argc, char** argv, bool named, int64_t now, SignOptions* options, std::string* error)
{
    options->algorithm = FindAlgorithm(kDefaultAlgorithm);
    options->now = now;
    Parser parser(now, options);
    for (int i = named ? 2 : 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (strcmp(argument, "--") == 0) {
            if (i + 1 < argc) {
                *error = "argument " + std::to_string(i + 1) + " follows --, but jwtgen takes no operands "
                    "(only jwtgen decode takes a token); see jwtgen --help";
                return false;
            }
            break;
        }
        if (argument[0] != '-' || argument[1] == '\0') {
            // Not quoted: a forgotten --secret in front of it would put the
            // secret into the message.
            *error = NotAnOptionMessage(i, argument);
            return false;
        }
        std::string option;
        const char* value = nullptr;
        const OptionRow* info = TakeOption(argc, argv, &i, kScopeGenerate, &option, &value, error);
        if (info == nullptr || !parser.Apply(*info, option, value, error))
            return false;
        if (options->shared.help || options->version)
            return true;
    }
    return parser.Finish(error);
}

} // namespace jwtgen_host
