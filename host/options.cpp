#include "host/options.h"

#include <string.h>

#include <limits>

#include "host/host_text.h"
#include "host/time_value.h"

namespace jwtgen_host {
namespace {

enum class Id {
    Alg, Secret, KeyFile, KeepNewline, Sub, Iss, Aud, Jti, Exp, Nbf, Iat,
    TextClaim, IntClaim, BoolClaim, Json, Dump, Module, Help, Version,
};

struct OptionInfo {
    const char* name;
    Id id;
    bool takesValue;
};

const OptionInfo kOptions[] = {
    {"--alg", Id::Alg, true},
    {"--secret", Id::Secret, true},
    {"--key-file", Id::KeyFile, true},
    {"--keep-newline", Id::KeepNewline, false},
    {"--sub", Id::Sub, true},
    {"--iss", Id::Iss, true},
    {"--aud", Id::Aud, true},
    {"--jti", Id::Jti, true},
    {"--exp", Id::Exp, true},
    {"--nbf", Id::Nbf, true},
    {"--iat", Id::Iat, true},
    {"-P", Id::TextClaim, true},
    {"--int", Id::IntClaim, true},
    {"--bool", Id::BoolClaim, true},
    {"--json", Id::Json, true},
    {"--dump", Id::Dump, false},
    {"--module", Id::Module, true},
    {"--help", Id::Help, false},
    {"-h", Id::Help, false},
    {"--version", Id::Version, false},
};

const OptionInfo* FindOption(const std::string& name)
{
    for (const OptionInfo& info : kOptions) {
        if (name == info.name)
            return &info;
    }
    return nullptr;
}

bool IsUtf8(const std::string& text)
{
    size_t units = 0;
    return MeasureUtf8(text.data(), text.size(), &units);
}

// A whole decimal int32, optionally signed.
bool ParseInt32(const std::string& text, int32_t* value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            return false;
    }
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// NAME=VALUE at the first "="; false when there is none.
bool SplitAssignment(const std::string& text, std::string* name, std::string* value)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    *name = text.substr(0, equals);
    *value = text.substr(equals + 1);
    return true;
}

class Parser {
public:
    Parser(int64_t now, Options* options) : m_now(now), m_options(options) {}

    bool Apply(const OptionInfo& info, const std::string& option, const char* value, std::string* error);
    bool Finish(std::string* error);

private:
    bool Registered(ClaimKind kind, const std::string& option, const std::string& value, std::string* error);
    bool Time(ClaimKind kind, const std::string& option, const std::string& value, std::string* error);
    bool Custom(Id id, const std::string& option, const std::string& value, std::string* error);
    bool Once(bool* seen, const std::string& option, std::string* error);
    bool Key(const OptionInfo& info, const std::string& option, const char* value, std::string* error);

    int64_t m_now;
    Options* m_options;
    bool m_algorithmSeen = false;
    bool m_keySeen = false;
    bool m_moduleSeen = false;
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

bool Parser::Registered(ClaimKind kind, const std::string& option, const std::string& value, std::string* error)
{
    if (!IsUtf8(value)) {
        *error = option + ": the value is not valid UTF-8; give UTF-8 text";
        return false;
    }
    ClaimOption claim;
    claim.kind = kind;
    claim.option = option;
    claim.text = value;
    m_options->claims.push_back(claim);
    return true;
}

bool Parser::Time(ClaimKind kind, const std::string& option, const std::string& value, std::string* error)
{
    ClaimOption claim;
    claim.kind = kind;
    claim.option = option;
    if (!ParseTimeValue(value, m_now, &claim.number)) {
        *error = option + " \"" + value + "\" is not a time the token can hold; give epoch seconds, now, "
            "or now with an offset such as +90, +15m, +1h, +7d or -5m (up to 2038-01-19)";
        return false;
    }
    m_options->claims.push_back(claim);
    return true;
}

bool Parser::Custom(Id id, const std::string& option, const std::string& value, std::string* error)
{
    ClaimOption claim;
    claim.option = option;
    std::string right;
    if (!SplitAssignment(value, &claim.name, &right)) {
        *error = option + " needs NAME=VALUE, for example " + option + (id == Id::TextClaim ? " role=admin"
            : id == Id::IntClaim ? " level=3" : " admin=true");
        return false;
    }
    if (!IsUtf8(claim.name) || !IsUtf8(right)) {
        *error = option + ": the name or value is not valid UTF-8; give UTF-8 text";
        return false;
    }
    switch (id) {
    case Id::TextClaim:
        claim.kind = ClaimKind::Text;
        claim.text = right;
        break;
    case Id::IntClaim:
        claim.kind = ClaimKind::Integer;
        if (!ParseInt32(right, &claim.number)) {
            *error = option + " " + claim.name + "=\"" + right + "\" is not a 32-bit integer; "
                "give a whole number from -2147483648 to 2147483647";
            return false;
        }
        break;
    default:
        claim.kind = ClaimKind::Boolean;
        if (right != "true" && right != "false") {
            *error = option + " " + claim.name + "=\"" + right + "\" is not a boolean; give true or false";
            return false;
        }
        claim.number = right == "true" ? 1 : 0;
        break;
    }
    m_options->claims.push_back(claim);
    return true;
}

bool Parser::Key(const OptionInfo& info, const std::string& option, const char* value, std::string* error)
{
    if (m_keySeen) {
        *error = "more than one key is given; give either --secret or --key-file, once";
        return false;
    }
    m_keySeen = true;
    if (value == nullptr || *value == '\0') {
        *error = option + " is empty; give the key";
        return false;
    }
    if (info.id == Id::KeyFile) {
        m_options->keyFile = value;
        return true;
    }
    // The secret is looked at where it stands in argv: a std::string copy
    // would be freed unwiped.
    size_t units = 0;
    if (!MeasureUtf8(value, strlen(value), &units)) {
        *error = option + ": the secret is not valid UTF-8; give UTF-8 text or use --key-file";
        return false;
    }
    m_options->secret = value;
    return true;
}

bool Parser::Apply(const OptionInfo& info, const std::string& option, const char* value, std::string* error)
{
    if (info.id == Id::Secret || info.id == Id::KeyFile)
        return Key(info, option, value, error);
    const std::string text = value != nullptr ? value : "";
    switch (info.id) {
    case Id::Alg:
        if (!Once(&m_algorithmSeen, option, error))
            return false;
        m_options->algorithm = FindAlgorithm(text);
        if (m_options->algorithm == nullptr) {
            *error = option + " \"" + text + "\" is no algorithm; give one of " + AlgorithmNames();
            return false;
        }
        return true;
    case Id::Secret:
    case Id::KeyFile:
        return true;  // taken by Key above
    case Id::KeepNewline:
        m_options->keepNewline = true;
        return true;
    case Id::Sub:
        return Registered(ClaimKind::Subject, option, text, error);
    case Id::Iss:
        return Registered(ClaimKind::Issuer, option, text, error);
    case Id::Aud:
        return Registered(ClaimKind::Audience, option, text, error);
    case Id::Jti:
        return Registered(ClaimKind::JWTId, option, text, error);
    case Id::Exp:
        return Time(ClaimKind::Expiration, option, text, error);
    case Id::Nbf:
        return Time(ClaimKind::NotBefore, option, text, error);
    case Id::Iat:
        return Time(ClaimKind::IssuedAt, option, text, error);
    case Id::TextClaim:
    case Id::IntClaim:
    case Id::BoolClaim:
        return Custom(info.id, option, text, error);
    case Id::Json: {
        ClaimOption claim;
        claim.option = option;
        if (!text.empty() && text[0] == '@') {
            claim.kind = ClaimKind::JsonFile;
            claim.text = text.substr(1);
            if (claim.text.empty()) {
                *error = option + " @ needs a file name after the @, for example --json @claims.json";
                return false;
            }
        } else {
            claim.kind = ClaimKind::Json;
            claim.text = text;
            if (!IsUtf8(text)) {
                *error = option + ": the JSON text is not valid UTF-8; give UTF-8 text";
                return false;
            }
        }
        m_options->claims.push_back(claim);
        return true;
    }
    case Id::Dump:
        m_options->dump = true;
        return true;
    case Id::Module:
        if (!Once(&m_moduleSeen, option, error))
            return false;
        if (text.empty()) {
            *error = option + " is empty; give the path of the module";
            return false;
        }
        m_options->modulePath = text;
        return true;
    case Id::Help:
        m_options->action = Action::Help;
        return true;
    case Id::Version:
        m_options->action = Action::Version;
        return true;
    }
    return true;
}

bool Parser::Finish(std::string* error)
{
    if (m_options->algorithm->key == KeyKind::None && m_keySeen) {
        *error = "a key is given, but --alg is none, which signs nothing; give --alg HS256 or another "
            "algorithm that uses the key";
        return false;
    }
    return true;
}

} // namespace

bool ParseOptions(int argc, char** argv, int64_t now, Options* options, std::string* error)
{
    *options = Options();
    options->algorithm = FindAlgorithm("none");
    Parser parser(now, options);
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        std::string option;
        const char* value = nullptr;
        if (strncmp(argument, "--", 2) == 0) {
            const char* equals = strchr(argument, '=');
            option = equals != nullptr ? std::string(argument, equals) : std::string(argument);
            if (equals != nullptr)
                value = equals + 1;
        } else if (argument[0] == '-' && argument[1] != '\0') {
            option = std::string(argument, 2);
            if (argument[2] != '\0')
                value = argument + 2;
        } else {
            // Not quoted: a forgotten --secret in front of it would put the
            // secret into the message.
            *error = "argument " + std::to_string(i) + " is not an option; options begin with - or --, "
                "see jwtgen --help";
            return false;
        }
        // Only the name is quoted: a mistyped --secret=TEXT must not show TEXT.
        const OptionInfo* info = FindOption(option);
        if (info == nullptr) {
            *error = "unknown option " + option + "; see jwtgen --help";
            return false;
        }
        if (info->takesValue && value == nullptr) {
            if (i + 1 >= argc) {
                *error = option + " needs a value; see jwtgen --help";
                return false;
            }
            value = argv[++i];
        } else if (!info->takesValue && value != nullptr) {
            *error = option + " takes no value; see jwtgen --help";
            return false;
        }
        if (!parser.Apply(*info, option, value, error))
            return false;
        if (options->action != Action::Generate)
            return true;
    }
    return parser.Finish(error);
}

std::string HelpText()
{
    return std::string(
        "Usage: jwtgen [OPTION]...\n"
        "Builds a JSON Web Token with the jwtgen module and prints it, or its readable\n"
        "dump, on standard output.\n"
        "\n"
        "Signing:\n"
        "  --alg NAME             ") + AlgorithmNames() + "\n"
        "                         (default none: an unsigned token, no key)\n"
        "  --secret TEXT          the HMAC secret (other users may see a command line;\n"
        "                         prefer --key-file)\n"
        "  --key-file PATH        a PEM private key for RS*/ES*, or a file holding the\n"
        "                         HMAC secret, read as UTF-8\n"
        "  --keep-newline         keep a trailing newline of an HMAC secret file as part\n"
        "                         of the secret (by default one trailing \\n or \\r\\n is\n"
        "                         dropped)\n"
        "\n"
        "Registered claims:\n"
        "  --sub, --iss, --aud, --jti TEXT\n"
        "  --exp, --nbf, --iat TIME\n"
        "                         TIME is epoch seconds, now, or now with an offset:\n"
        "                         +90 (seconds), +15m, +1h, +7d, -5m; up to 2038-01-19\n"
        "\n"
        "Custom claims:\n"
        "  -P NAME=TEXT           a text claim\n"
        "  --int NAME=N           a 32-bit integer claim\n"
        "  --bool NAME=true|false a boolean claim\n"
        "  --json JSON            merge the members of a JSON object into the claims,\n"
        "  --json @FILE           replacing claims of the same names\n"
        "\n"
        "Claims are applied in the order given; a claim given twice is refused\n"
        "(JWT_ERR_EXISTS), except that --json replaces what came before it.\n"
        "\n"
        "Output and module:\n"
        "  --dump                 print the readable header.payload instead of the token\n"
        "  --module PATH          load this module instead of the one beside the command\n"
        "  -h, --help             print this help\n"
        "  --version              print the version\n"
        "\n"
        "Exit status: 0 printed; 1 the module refused an operation; 2 usage error\n"
        "(bad option, unreadable file); 3 the module cannot be loaded; 4 the output\n"
        "cannot be written.\n";
}

} // namespace jwtgen_host
