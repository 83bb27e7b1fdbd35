/*
 * Applies one matched option row at a time to a SharedOptions that the parser borrows. Apply
 * routes the row: key options go to Key, the module path to Module, plain flags are set on the
 * spot, and other rows come back as NotShared for the caller to handle. The kKeyOptions table
 * decides both what counts as a key option and where its key comes from, so parsing and the list
 * in messages agree. Repeats are noticed from state left by earlier calls, so one parser should
 * see all of a subcommand's options.
 */
#include "host/options/shared_options.h"

#include "host/platform/platform.h"
#include "host/shared/file_reader.h"
#include "host/shared/lookup_table.h"

namespace jwtgen_host {
namespace {

// The options that give the key, and where each takes it from.
constexpr Lookup<OptionId, KeySource> kKeyOptions[] = {
    {OptionId::Secret, KeySource::Argument},
    {OptionId::SecretEnv, KeySource::Environment},
    {OptionId::KeyFile, KeySource::File},
    {OptionId::VerifyKeyFile, KeySource::File},
    {OptionId::Jwks, KeySource::JwkSetFile},
    {OptionId::SecretBase64Url, KeySource::Base64Url},
};

// An id without a row yields None, which IsKeyOption reads as "not a key option".
KeySource SourceOf(OptionId id) { return LookUp(kKeyOptions, id, KeySource::None); }

bool IsKeyOption(OptionId id) { return SourceOf(id) != KeySource::None; }

} // namespace

std::string DescribeKeySource(const KeyOptions& key)
{
    switch (key.source) {
    case KeySource::File:
        return "--key-file " + DisplayPath(key.file);
    case KeySource::Environment:
        return "--secret-env " + key.secretEnv;
    case KeySource::Argument:
        return "--secret";
    case KeySource::JwkSetFile:
        return "--jwks " + DisplayPath(key.file);
    case KeySource::Base64Url:
        return "--secret-base64url";
    case KeySource::None:
        break;
    }
    // Reached for None, when no option gave a key.
    return "the token";
}

// "--secret-env, --key-file or --secret": the key options of the scope, in
// the table's order.
std::string SharedOptionParser::KeyOptionNames() const
{
    size_t count = 0;
    const OptionRow* rows = OptionTable(&count);
    std::string names;
    std::string last;
    for (size_t i = 0; i < count; ++i) {
        if (!IsKeyOption(rows[i].id) || (rows[i].scopes & m_scope) == 0)
            continue;
        // Each name waits in last until another follows, so that the final one can be joined with
        // "or": for A, B and C, names ends as "A, B" and last as "C". A single name leaves names
        // empty and is returned alone.
        if (!last.empty())
            names += (names.empty() ? "" : ", ") + last;
        last = rows[i].name;
    }
    return names.empty() ? last : names + " or " + last;
}

bool SharedOptionParser::Key(OptionId id, const std::string& option, const char* value, std::string* error)
{
    KeyOptions& key = m_options->key;
    // The source is set only once a key is accepted, so it doubles as the "already given" mark;
    // repeating the same option is refused too.
    if (key.source != KeySource::None) {
        *error = m_prefix + std::string("more than one key is given; give one of ") + KeyOptionNames() + ", once";
        return false;
    }
    if (*value == '\0') {
        *error = m_prefix + option + " is empty; give "
            + (id == OptionId::SecretEnv ? "the name of a variable" : "the key");
        return false;
    }
    const KeySource source = SourceOf(id);
    if (source == KeySource::File || source == KeySource::JwkSetFile) {
        key.source = source;
        // Only the path is kept; secret stays null for both file sources.
        key.file = value;
        return true;
    }
    const char* secret = value;
    if (source == KeySource::Environment) {
        // Stored before the lookup because the message for an empty variable names it.
        key.secretEnv = value;
        secret = EnvironmentVariable(value);
        if (secret == nullptr) {
            // Not quoted: it may be the secret itself, given in place of a name.
            *error = m_prefix + std::string("--secret-env: the environment has no variable of the name given (the "
                "name is not shown, in case it is a secret typed in the wrong place); export it first");
            return false;
        }
        if (*secret == '\0') {
            *error = m_prefix + std::string("--secret-env ") + key.secretEnv
                + ": the variable is empty; give it the secret";
            return false;
        }
    }
    // Where it stands: a std::string copy would be freed unwiped. Base64url
    // text is decoded when the key is loaded, into memory that is wiped.
    key.source = source;
    // The pointer is borrowed, so the argv or environment text must outlive the options.
    key.secret = secret;
    return true;
}

bool SharedOptionParser::Module(const std::string& option, const char* value, std::string* error)
{
    if (m_moduleSeen) {
        *error = m_prefix + option + " is given twice; give it once";
        return false;
    }
    // Set before the empty check, so an empty path counts as given as well.
    m_moduleSeen = true;
    if (*value == '\0') {
        *error = m_prefix + option + " is empty; give the path of the module";
        return false;
    }
    m_options->modulePath = value;
    return true;
}

SharedOptionParser::Result SharedOptionParser::Apply(const OptionRow& row, const std::string& option, const char* value,
    std::string* error)
{
    // The flags below cannot fail and may be repeated; only Key and Module can turn this false.
    bool taken = true;
    if (IsKeyOption(row.id))
        taken = Key(row.id, option, value, error);
    else if (row.id == OptionId::Module)
        taken = Module(option, value, error);
    else if (row.id == OptionId::KeepNewline)
        m_options->key.keepNewline = true;
    else if (row.id == OptionId::SecretIsText)
        m_options->key.secretIsText = true;
    else if (row.id == OptionId::Help)
        m_options->help = true;
    else
        return Result::NotShared;
    return taken ? Result::Taken : Result::Refused;
}

} // namespace jwtgen_host
