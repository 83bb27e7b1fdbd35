#include "host/options.h"

#include <stdlib.h>
#include <string.h>

#include <limits>

#include "host/host_text.h"
#include "host/time_value.h"
#include "text/utf.h"

namespace jwtgen_host {
namespace {

// One value for each meaning, not each spelling: --help and -h share Help, and Json serves both
// tables although it takes a value in one and none in the other.
enum class Id {
    Alg, Secret, SecretEnv, KeyFile, KeepNewline, Sub, Iss, Aud, Jti, Exp, Nbf, Iat, NoIat,
    TextClaim, IntClaim, BoolClaim, Json, Dump, Module, Help, Version,
};

struct OptionInfo {
    const char* name;
    Id id;
    // Read by ParseOptions: true sends the option to TakeValue, false makes a joined value, as in
    // --dump=x, an error. ParseDecode refuses joined values without looking at it.
    bool takesValue;
};

// An option added here also needs a case in Parser::Apply, whose final return would otherwise
// accept it and do nothing.
const OptionInfo kOptions[] = {
    {"--alg", Id::Alg, true},
    {"--secret", Id::Secret, true},
    {"--secret-env", Id::SecretEnv, true},
    {"--key-file", Id::KeyFile, true},
    {"--keep-newline", Id::KeepNewline, false},
    {"--sub", Id::Sub, true},
    {"--iss", Id::Iss, true},
    {"--aud", Id::Aud, true},
    {"--jti", Id::Jti, true},
    {"--exp", Id::Exp, true},
    {"--nbf", Id::Nbf, true},
    {"--iat", Id::Iat, true},
    {"--no-iat", Id::NoIat, false},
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

// What decode takes; --json there is a switch, not a claims option.
const OptionInfo kDecodeOptions[] = {
    {"--json", Id::Json, false},
    {"--help", Id::Help, false},
    {"-h", Id::Help, false},
};

// Compares whole names and minds case, so --ALG and a shortened --al are both unknown. N is
// deduced from the table, and the result points into that static table, so nobody frees it.
template <size_t N>
const OptionInfo* FindOption(const OptionInfo (&table)[N], const std::string& name)
{
    for (const OptionInfo& info : table) {
        if (name == info.name)
            return &info;
    }
    return nullptr;
}

bool IsUtf8(const std::string& text) { return JWT::Utf::IsWellFormedUtf8(text.data(), text.size()); }

// An argument that stands for an option rather than a value: "--..." or
// "-" and a letter. "-" alone (standard input) and "-5m" (a time) are values.
bool LooksLikeOption(const char* argument)
{
    if (argument[0] != '-' || argument[1] == '\0')
        return false;
    // After the -, only a digit makes a value: -5m passes, while -x, -.5 and -- count as options.
    return argument[1] == '-' || !(argument[1] >= '0' && argument[1] <= '9');
}

// The option's name as the user wrote it: "--sub" of "--sub=alice", "-P" of
// "-Prole=ops". Never more, so a value (perhaps a secret) is never quoted.
std::string OptionName(const char* argument, const char** value)
{
    *value = nullptr;
    // Long form, split at the first =: --sub=a=b gives the name --sub and the value a=b. --sub=
    // gives an empty value, which differs from null, meaning that none was joined on.
    if (strncmp(argument, "--", 2) == 0) {
        const char* equals = strchr(argument, '=');
        if (equals == nullptr)
            return argument;
        *value = equals + 1;
        return std::string(argument, equals);
    }
    // Short form: the name is two characters and the rest is the value, with no = removed. Both
    // callers let through only arguments with a character after the -, so index 2 is at worst the
    // terminator.
    if (argument[2] != '\0')
        *value = argument + 2;
    return std::string(argument, 2);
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
    // Catches empty text and a lone sign, which would otherwise pass as 0.
    if (i == text.size())
        return false;
    // The negative side reaches one further: 2147483648 is allowed after a -, but only 2147483647
    // without one. The minimum is widened before it is negated, because its negation does not fit
    // in int32_t.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // The limit is tested after each digit, so magnitude is at most 2147483648 before it is
        // multiplied, and int64_t cannot overflow however many digits follow.
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            return false;
    }
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// "true" or "false" in any case, as --alg takes its names.
bool ParseBoolean(const std::string& text, int32_t* value)
{
    // Folds A to Z by hand, so the result does not depend on the locale. TRUE and True match; 1,
    // yes and an empty value are refused.
    std::string lower;
    for (const char c : text)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower != "true" && lower != "false")
        return false;
    *value = lower == "true" ? 1 : 0;
    return true;
}

// NAME=VALUE at the first "="; false when there is none.
bool SplitAssignment(const std::string& text, std::string* name, std::string* value)
{
    // role=a=b gives the name role and the value a=b. Either side may come out empty, as in =x or
    // role=; judging that is left to the caller.
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    *name = text.substr(0, equals);
    *value = text.substr(equals + 1);
    return true;
}

// Holds what must be remembered between options while Options is filled in. Apply is called for
// each option in command-line order, and Finish once after the last. A false from either comes
// with *error set, and parsing must then stop.
class Parser {
public:
    Parser(int64_t now, Options* options) : m_now(now), m_options(options) {}

    bool Apply(const OptionInfo& info, const std::string& option, const char* value, std::string* error);
    bool Finish(std::string* error);

private:
    bool Registered(ClaimKind kind, const std::string& option, const std::string& value, std::string* error);
    bool Time(ClaimKind kind, const std::string& option, const std::string& value, std::string* error);
    bool Custom(Id id, const std::string& option, const std::string& value, std::string* error);
    bool Json(const std::string& option, const std::string& value, std::string* error);
    bool Once(bool* seen, const std::string& option, std::string* error);
    bool Key(const OptionInfo& info, const std::string& option, const char* value, std::string* error);
    bool NamesIssuedAt() const;

    // Epoch seconds, one moment for the whole command line: relative times and the default iat
    // both count from it, so --exp +1h lies 3600 seconds after the default iat.
    int64_t m_now;
    // Borrowed from the caller, which must keep it alive as long as the parser.
    Options* m_options;
    // Passed to Once to refuse a second --module; --alg uses algorithmGiven in Options the same
    // way.
    bool m_moduleSeen = false;
    // Apply only records the switch. Finish settles whether it clashes with --iat, so the two may
    // come in either order.
    bool m_noIat = false;
};

// Sets the flag on the first call, before the option's value is checked, and fails on the next
// call with the same flag. It is for options where a later value would silently replace an earlier
// one; repeated claims do not pass through here but are appended to the list.
bool Parser::Once(bool* seen, const std::string& option, std::string* error)
{
    if (*seen) {
        *error = option + " is given twice; give it once";
        return false;
    }
    *seen = true;
    return true;
}

// Serves --sub, --iss, --aud and --jti. An empty value is accepted, and a repeated option is
// appended again, not refused here.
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

// Has ParseTimeValue turn the text into signed 32-bit epoch seconds, counted from m_now where it
// is relative, and adds the claim only on Ok.
bool Parser::Time(ClaimKind kind, const std::string& option, const std::string& value, std::string* error)
{
    ClaimOption claim;
    claim.kind = kind;
    claim.option = option;
    // The value is quoted in messages only if it is valid UTF-8, so stray bytes never reach the
    // error line.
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
    // Leaves the switch for the message below; the other outcomes have already returned.
    case TimeParse::Malformed:
        break;
    }
    *error = option + " " + shown + " is not a time; give epoch seconds, now, or now with an offset "
        "such as +90, +30s, +15m, +1h, +7d, +2w or -5m";
    return false;
}

// Serves -P, --int and --bool: they split and check NAME=VALUE alike and differ only in how the
// right side is read. The claim is appended last, so a failed conversion leaves the list as it
// was.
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
    if (claim.name.empty()) {
        *error = option + " needs a claim name before the =; a claim's name cannot be empty";
        return false;
    }
    // Must come before the switch, because the integer and boolean messages there quote both the
    // name and the value.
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
    // This is Id::BoolClaim, the one other id that Apply passes in.
    default:
        claim.kind = ClaimKind::Boolean;
        if (!ParseBoolean(right, &claim.number)) {
            *error = option + " " + claim.name + "=\"" + right + "\" is not a boolean; give true or false";
            return false;
        }
        break;
    }
    m_options->claims.push_back(claim);
    return true;
}

// The first character decides: @claims.json becomes a JsonFile claim with the path claims.json,
// and anything else is kept as inline text. Neither the JSON syntax nor the file's existence is
// checked at this point.
bool Parser::Json(const std::string& option, const std::string& value, std::string* error)
{
    ClaimOption claim;
    claim.option = option;
    if (!value.empty() && value[0] == '@') {
        claim.kind = ClaimKind::JsonFile;
        // For @- this leaves just -, which Finish counts as a reader of standard input.
        claim.text = value.substr(1);
        if (claim.text.empty()) {
            *error = option + " @ needs a file name after the @, for example --json @claims.json "
                "(or --json @- for standard input)";
            return false;
        }
    } else {
        claim.kind = ClaimKind::Json;
        claim.text = value;
        if (!IsUtf8(value)) {
            *error = option + ": the JSON text is not valid UTF-8; give UTF-8 text";
            return false;
        }
    }
    m_options->claims.push_back(claim);
    return true;
}

// Allows one key source for the whole command line. keySource is set only once a source has passed
// its checks; a later key option then finds it set and fails, even if it repeats the same one.
// value must not be null, which holds because kOptions marks all three key options as taking a
// value.
bool Parser::Key(const OptionInfo& info, const std::string& option, const char* value, std::string* error)
{
    if (m_options->keySource != KeySource::None) {
        *error = "more than one key is given; give one of --secret-env, --key-file or --secret, once";
        return false;
    }
    if (*value == '\0') {
        *error = option + " is empty; give " + (info.id == Id::SecretEnv ? "the name of a variable" : "the key");
        return false;
    }
    // Only the path is kept: the file is not opened here, secret stays null, and the UTF-8 check
    // below, meant for the secret itself, is passed by.
    if (info.id == Id::KeyFile) {
        m_options->keySource = KeySource::File;
        m_options->keyFile = value;
        return true;
    }
    const char* secret = value;
    if (info.id == Id::SecretEnv) {
        // Stored before the lookup, but quoted in a message only after getenv has found a variable
        // of that name.
        m_options->secretEnv = value;
        secret = getenv(value);
        if (secret == nullptr) {
            // Not quoted: it may be the secret itself, given in place of a name.
            *error = "--secret-env: the environment has no variable of the name given (the name is not "
                "shown, in case it is a secret typed in the wrong place); export it first";
            return false;
        }
        if (*secret == '\0') {
            *error = "--secret-env " + m_options->secretEnv + ": the variable is empty; give it the secret";
            return false;
        }
    }
    // The secret is looked at where it stands: a std::string copy would be
    // freed unwiped.
    size_t units = 0;
    // The secret ends at its first NUL, as strlen measures it. The unit count is required by the
    // call but not used.
    if (!MeasureUtf8(secret, strlen(secret), &units)) {
        *error = option + ": the secret is not valid UTF-8; the interface takes the key as text, so give "
            "UTF-8 text (for binary key bytes, see jwtgen --help)";
        return false;
    }
    m_options->keySource = info.id == Id::SecretEnv ? KeySource::Environment : KeySource::Argument;
    // Borrowed from argv or the environment, so that storage must stay in place and unchanged for
    // as long as the options are in use.
    m_options->secret = secret;
    return true;
}

// Relies on ParseOptions having matched value to takesValue: a null value here means a switch.
bool Parser::Apply(const OptionInfo& info, const std::string& option, const char* value, std::string* error)
{
    // Key options must leave before the next line, which would copy the secret into a std::string
    // that is freed without being wiped.
    if (info.id == Id::Secret || info.id == Id::SecretEnv || info.id == Id::KeyFile)
        return Key(info, option, value, error);
    const std::string text = value != nullptr ? value : "";
    switch (info.id) {
    case Id::Alg:
        // Needs its own flag, because algorithm already holds the default and so cannot show
        // whether --alg was given.
        if (!Once(&m_options->algorithmGiven, option, error))
            return false;
        m_options->algorithm = FindAlgorithm(text);
        if (m_options->algorithm == nullptr) {
            *error = option + " \"" + (IsUtf8(text) ? text : "(not UTF-8)") + "\" is no algorithm; give one of "
                + AlgorithmNames();
            return false;
        }
        return true;
    case Id::Secret:
    case Id::SecretEnv:
    case Id::KeyFile:
        return true;  // taken by Key above
    case Id::KeepNewline:
        // Switches do not go through Once: giving one again just sets the same flag.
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
    case Id::NoIat:
        m_noIat = true;
        return true;
    case Id::TextClaim:
    case Id::IntClaim:
    case Id::BoolClaim:
        return Custom(info.id, option, text, error);
    case Id::Json:
        return Json(option, text, error);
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
        // ParseOptions stops as soon as the action is no longer Generate, so whatever follows
        // --help is not looked at, while an error before it still wins.
        m_options->action = Action::Help;
        return true;
    case Id::Version:
        m_options->action = Action::Version;
        return true;
    }
    return true;
}

// Whether an option of the user's own sets "iat", so the default must not.
bool Parser::NamesIssuedAt() const
{
    for (const ClaimOption& claim : m_options->claims) {
        if (claim.kind == ClaimKind::IssuedAt)
            return true;
        // A custom claim can set iat too: --int iat=5 keeps the default away. JSON claims are not
        // searched, since their text has not been parsed into members here.
        const bool named = claim.kind == ClaimKind::Text || claim.kind == ClaimKind::Integer
            || claim.kind == ClaimKind::Boolean;
        if (named && claim.name == "iat")
            return true;
    }
    return false;
}

// These checks wait for the end because the options may come in any order: --alg none after the
// key, or --no-iat before --iat. algorithm is used without a null test, since Apply fails on an
// unknown name and parsing stops there.
bool Parser::Finish(std::string* error)
{
    // Counts the options that would read standard input: --key-file - with one --json @- makes 2
    // and fails, as do two --json @-. Without --key-file the path is empty and does not match.
    int readers = m_options->keyFile == "-" ? 1 : 0;
    for (const ClaimOption& claim : m_options->claims)
        readers += claim.kind == ClaimKind::JsonFile && claim.text == "-" ? 1 : 0;
    if (readers > 1) {
        *error = "standard input is named twice (--key-file - or --json @-); it can be read once, so give a "
            "file to all but one of them";
        return false;
    }
    // Only a surplus key is refused here; a key that is needed but absent is not tested for.
    if (m_options->algorithm->key == KeyKind::None && m_options->keySource != KeySource::None) {
        *error = "a key is given, but --alg is none, which signs nothing; give --alg HS256 or another "
            "algorithm that uses the key";
        return false;
    }
    // Looks for --iat alone, by its kind. A custom claim named iat may stand beside --no-iat,
    // which then merely keeps the default out.
    if (m_noIat) {
        for (const ClaimOption& claim : m_options->claims) {
            if (claim.kind == ClaimKind::IssuedAt) {
                *error = "--no-iat and --iat are both given; give one of them";
                return false;
            }
        }
        return true;
    }
    // Issued now, as other JWT tools do; first, so --json may still replace it.
    if (!NamesIssuedAt()) {
        // Makes the cast to int32_t below exact. Times before 1970 are refused as well, though the
        // type could hold them. The clock is not judged when the user sets iat or gives --no-iat.
        if (m_now > std::numeric_limits<int32_t>::max() || m_now < 0) {
            *error = "the clock says a time the interface cannot hold as \"iat\" (it takes signed 32-bit "
                "seconds, up to 2038-01-19T03:14:07Z); give --iat or --no-iat";
            return false;
        }
        ClaimOption issued;
        issued.kind = ClaimKind::IssuedAt;
        // The user typed no such option, so the text kept for messages says where the claim came
        // from and how to drop it.
        issued.option = "--iat now (the default; --no-iat leaves it out)";
        issued.number = static_cast<int32_t>(m_now);
        m_options->claims.insert(m_options->claims.begin(), issued);
    }
    return true;
}

// Takes the value of an option that needs one: after "=", or the next
// argument unless that is an option itself.
bool TakeValue(int argc, char** argv, int* i, const std::string& option, const char** value, std::string* error)
{
    // A joined value is taken as it stands, even if it is empty or begins with -; this is what
    // lets --sub=-x through.
    if (*value != nullptr)
        return true;
    if (*i + 1 >= argc) {
        *error = option + " needs a value; see jwtgen --help";
        return false;
    }
    // A lone - and times such as -5m get past this test, but -- does not.
    if (LooksLikeOption(argv[*i + 1])) {
        // The next argument is not quoted: it may be --secret=TEXT.
        *error = option + " needs a value, but the argument after it begins with -, so it is not taken as "
            "one; give the value, or write " + option + (option.size() == 2 ? "VALUE" : "=VALUE")
            + " for a value that begins with -";
        return false;
    }
    *value = argv[++*i];
    // The index now stands on the value, so the caller's loop goes on with the argument after it.
    return true;
}

// Starts at argv[2], since argv[1] is the word decode. Neither Parser nor Finish is involved, so
// key, claims and algorithm keep the state ParseOptions gave them.
bool ParseDecode(int argc, char** argv, Options* options, std::string* error)
{
    options->action = Action::Decode;
    bool operands = false;
    bool tokenSeen = false;
    for (int i = 2; i < argc; ++i) {
        const char* argument = argv[i];
        // Only the first -- is a separator. Everything after it is an operand, so decode -- -x
        // takes -x as the token.
        if (!operands && strcmp(argument, "--") == 0) {
            operands = true;
            continue;
        }
        if (!operands && LooksLikeOption(argument)) {
            const char* value = nullptr;
            const std::string option = OptionName(argument, &value);
            const OptionInfo* info = FindOption(kDecodeOptions, option);
            if (info == nullptr) {
                *error = "decode: unknown option " + option + "; decode takes --json and a token, see "
                    "jwtgen --help";
                return false;
            }
            if (value != nullptr) {
                *error = "decode: " + option + " takes no value; see jwtgen --help";
                return false;
            }
            if (info->id == Id::Help) {
                // Replaces Decode and ends parsing, so later arguments are not examined.
                options->action = Action::Help;
                return true;
            }
            // Only --json can get here, because the other entries of kDecodeOptions are spellings
            // of help.
            options->decodeJson = true;
            continue;
        }
        // A token is a credential: it is never quoted either.
        if (tokenSeen) {
            *error = "decode takes one token; give one token, or - or nothing for standard input";
            return false;
        }
        if (argument[0] == '\0') {
            *error = "decode: the token is empty; give a token, or - or nothing for standard input";
            return false;
        }
        // The flag is needed because - leaves token empty: in decode - abc, the empty token would
        // not show that one had already been given.
        tokenSeen = true;
        options->token = strcmp(argument, "-") == 0 ? std::string() : std::string(argument);
    }
    return true;
}

} // namespace

bool ParseOptions(int argc, char** argv, int64_t now, Options* options, std::string* error)
{
    *options = Options();
    // Set before any option is read, so --alg only has to replace it.
    options->algorithm = FindAlgorithm(kDefaultAlgorithm);
    // No arguments is reported as success with its own action, not as an error, and *error is left
    // alone.
    if (argc < 2) {
        options->action = Action::Usage;
        return true;
    }
    // decode is a command only as the first argument; later it is refused, unless it is an
    // option's value as in --sub decode.
    if (strcmp(argv[1], "decode") == 0)
        return ParseDecode(argc, argv, options, error);

    Parser parser(now, options);
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (strcmp(argument, "--") == 0) {
            if (i + 1 < argc) {
                *error = "argument " + std::to_string(i + 1) + " follows --, but jwtgen takes no operands "
                    "(only jwtgen decode takes a token); see jwtgen --help";
                return false;
            }
            // Leaves only the loop, so a closing -- does not skip Finish.
            break;
        }
        if (argument[0] != '-' || argument[1] == '\0') {
            // Not quoted: a forgotten --secret in front of it would put the
            // secret into the message.
            *error = "argument " + std::to_string(i) + " is not an option; options begin with - or --, "
                "see jwtgen --help";
            return false;
        }
        const char* value = nullptr;
        const std::string option = OptionName(argument, &value);
        // Only the name is quoted: a mistyped --secret=TEXT must not show TEXT.
        const OptionInfo* info = FindOption(kOptions, option);
        if (info == nullptr) {
            *error = "unknown option " + option + "; see jwtgen --help";
            return false;
        }
        if (info->takesValue) {
            if (!TakeValue(argc, argv, &i, option, &value, error))
                return false;
        } else if (value != nullptr) {
            *error = option + " takes no value; see jwtgen --help";
            return false;
        }
        if (!parser.Apply(*info, option, value, error))
            return false;
        // Skipping Finish lets --help and --version work on a line it would refuse, such as --alg
        // none with a key.
        if (options->action != Action::Generate)
            return true;
    }
    return parser.Finish(error);
}

std::string UsageText()
{
    return "Usage: jwtgen [OPTION]...           build and sign a token\n"
           "       jwtgen decode [--json] [TOKEN|-]   show a token's header and payload\n"
           "Try jwtgen --help for the options.\n";
}

// Repeats by hand what the code holds elsewhere: the options in kOptions, the default algorithm,
// the time range in Parser::Time. A change there has to be made here as well.
std::string HelpText()
{
    return "Usage: jwtgen [OPTION]...\n"
        "       jwtgen decode [--json] [--] [TOKEN|-]\n"
        "Builds a JSON Web Token with the jwtgen module and prints it, or its readable\n"
        "dump, on standard output. jwtgen decode shows a token's header and payload.\n"
        "\n"
        "Signing:\n"
        "  --alg NAME             none, HS256, HS384, HS512, RS256, RS384, RS512, ES256,\n"
        "                         ES384 or ES512, in any case. Without --alg the token\n"
        "                         is signed with HS256, which needs a key; an unsigned\n"
        "                         token only with --alg none.\n"
        "  --secret-env NAME      the HMAC secret from the environment variable NAME:\n"
        "                         in neither the command line nor a file\n"
        "  --key-file PATH        a PEM private key for RS*/ES*, or a file holding the\n"
        "                         HMAC secret, read as UTF-8; - reads standard input\n"
        "  --secret TEXT          the HMAC secret (other users may see a command line;\n"
        "                         prefer --secret-env or --key-file)\n"
        "  --keep-newline         keep a trailing newline of an HMAC secret file as part\n"
        "                         of the secret (by default one trailing \\n or \\r\\n is\n"
        "                         dropped)\n"
        "  The module takes its key as text, so a secret must be UTF-8 text without\n"
        "  NUL bytes; binary key bytes cannot be given. Encode them as text (base64 or\n"
        "  hex) and give the verifier that same text as its secret.\n"
        "\n"
        "Registered claims:\n"
        "  --sub, --iss, --aud, --jti TEXT\n"
        "  --exp, --nbf, --iat TIME\n"
        "                         TIME is epoch seconds, now, or now with an offset:\n"
        "                         +90 or +30s (seconds), +15m, +1h, +7d, +2w, -5m; the\n"
        "                         interface holds 32-bit seconds, so nothing after\n"
        "                         2038-01-19T03:14:07Z\n"
        "  --no-iat               leave out \"iat\" (by default it is set to now)\n"
        "\n"
        "Custom claims:\n"
        "  -P NAME=TEXT           a text claim\n"
        "  --int NAME=N           a 32-bit integer claim\n"
        "  --bool NAME=true|false a boolean claim (true or false in any case)\n"
        "  --json JSON            merge the members of a JSON object into the claims,\n"
        "  --json @FILE           replacing claims of the same names; @- reads\n"
        "                         standard input\n"
        "\n"
        "Claims are applied in the order given; a claim given twice is refused, except\n"
        "that --json replaces what came before it.\n"
        "\n"
        "Output and module:\n"
        "  --dump                 print the readable header.payload instead of the token\n"
        "  --module PATH          load this module instead of the one beside the command\n"
        "  -h, --help             print this help\n"
        "  --version              print the version\n"
        "\n"
        "An option's value is the next argument, or follows = (--sub=alice, -Prole=ops).\n"
        "An argument beginning with - is never taken as a value: write --sub=-x for a\n"
        "value that begins with -. -- ends the options. Files are read up to 16 MiB.\n"
        "\n"
        "jwtgen decode [--json] [TOKEN|-] prints the header and payload of a compact\n"
        "token (from standard input when TOKEN is - or absent) as indented JSON, with\n"
        "its times also as UTC dates; --json prints one JSON document\n"
        "{\"header\":...,\"payload\":...} instead. The signature is not checked.\n"
        "\n"
        "Exit status: 0 printed; 1 the module refused an operation; 2 usage error\n"
        "(bad option or value, unreadable or unfit file or token); 3 the module cannot\n"
        "be loaded; 4 the output cannot be written, or memory ran out.\n";
}

} // namespace jwtgen_host
