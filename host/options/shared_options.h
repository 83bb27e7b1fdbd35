// The options more than one subcommand takes, parsed by one piece of code
// that each subcommand's parser hands them to: where the key comes from
// (sign and verify), --keep-newline and --secret-is-text, --module (sign),
// and --help (all). Which of them a subcommand takes is its scope in the
// option table; its own options it parses itself.
#ifndef JWTGEN_HOST_SHARED_OPTIONS_H
#define JWTGEN_HOST_SHARED_OPTIONS_H

#include <string>

#include "host/options/option_table.h"

namespace jwtgen_host {

// Where the key comes from; at most one of them.
enum class KeySource {
    None,
    Argument,     // --secret
    Environment,  // --secret-env
    File,         // --key-file
    JwkSetFile,   // verify's --jwks: file holds its path
    Base64Url,    // verify's --secret-base64url: HMAC key bytes, secret holds the text
};

struct KeyOptions {
    KeySource source = KeySource::None;
    // The secret as it stands in argv or the environment, never copied
    // into memory that would be freed without being wiped.
    const char* secret = nullptr;
    std::string secretEnv;  // the variable's name, for messages
    std::string file;       // "-" for standard input
    bool keepNewline = false;
    bool secretIsText = false;  // a PEM block or JWK may be an HMAC secret
};

// The option that gave the key, as the user wrote it: "--secret",
// "--key-file PATH", "--secret-env NAME"; never the secret.
std::string DescribeKeySource(const KeyOptions& key);

struct SharedOptions {
    KeyOptions key;
    std::string modulePath;  // --module
    bool help = false;       // --help: print the subcommand's page and stop
};

class SharedOptionParser {
public:
    // prefix begins every message ("verify: ", or "" for sign); scope is
    // the subcommand's, whose key options a message lists.
    SharedOptionParser(const char* prefix, unsigned scope, SharedOptions* options)
        : m_prefix(prefix), m_scope(scope), m_options(options) {}

    enum class Result { Taken, Refused, NotShared };

    // Takes row's option when it is a shared one; Refused with *error, a
    // message that never quotes a secret. The environment is read here for
    // --secret-env; the secret's bytes are each subcommand's to judge.
    Result Apply(const OptionRow& row, const std::string& option, const char* value, std::string* error);

private:
    bool Key(OptionId id, const std::string& option, const char* value, std::string* error);
    bool Module(const std::string& option, const char* value, std::string* error);
    std::string KeyOptionNames() const;

    const char* m_prefix;
    unsigned m_scope;
    SharedOptions* m_options;
    bool m_moduleSeen = false;
};

} // namespace jwtgen_host

#endif
