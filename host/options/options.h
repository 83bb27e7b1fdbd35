// The command line of jwtgen, parsed into what to do. Nothing here reads a
// file or touches the module; a usage error is found before either.
#ifndef JWTGEN_HOST_OPTIONS_H
#define JWTGEN_HOST_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/shared/algorithms.h"
#include "host/verify/claim_check.h"

namespace jwtgen_host {

enum class Action { Generate, Decode, Verify, Help, Version, Usage };

// What --help prints: the overview of every command (jwtgen --help), or
// the page of one, with its examples (jwtgen sign|decode|verify --help).
enum class HelpPage { Overview, Sign, Decode, Verify };

enum class ClaimOptionKind {
    Subject,     // --sub TEXT
    Issuer,      // --iss TEXT
    Audience,    // --aud TEXT
    JWTId,       // --jti TEXT
    Expiration,  // --exp TIME
    NotBefore,   // --nbf TIME
    IssuedAt,    // --iat TIME, or now unless --no-iat
    Text,        // -P NAME=TEXT
    Integer,     // --int NAME=N
    Boolean,     // --bool NAME=true|false
    Json,        // --json TEXT, or --json @FILE once the file is read
    JsonFile,    // --json @FILE before it is read: text holds the path
};

// One claim option, kept in command-line order: the module sees the claims
// in the order the user gave them, so a later option meets what an earlier
// one set (and --json replaces what came before it).
struct ClaimOption {
    ClaimOptionKind kind = ClaimOptionKind::Text;
    std::string option;  // as the user wrote it, for messages
    std::string name;    // Text, Integer, Boolean
    std::string text;    // Subject to JWTId and Text values; Json text; JsonFile path
    int32_t number = 0;  // Expiration to IssuedAt, Integer; Boolean 1 or 0
};

// Where the key comes from; at most one of them. verify alone takes the
// last two: a JWK Set file (keyFile holds its path) and HMAC key bytes as
// base64url (secret holds the text).
enum class KeySource { None, Argument, Environment, File, JwkSetFile, Base64Url };

struct Options {
    Action action = Action::Generate;
    HelpPage helpPage = HelpPage::Overview;  // Help: which page
    const Algorithm* algorithm = nullptr;  // never null after parsing
    bool algorithmGiven = false;           // false: the default, HS256
    KeySource keySource = KeySource::None;
    // The HMAC secret as it stands in argv or the environment, never copied
    // into memory that would be freed without being wiped.
    const char* secret = nullptr;
    std::string secretEnv;  // the variable's name, for messages
    std::string keyFile;    // "-" for standard input
    bool keepNewline = false;
    bool secretIsText = false;  // a PEM block or JWK may be an HMAC secret
    std::string modulePath;
    bool dump = false;
    bool strict = false;  // a dead token is an error, not a warning
    int64_t now = 0;      // the time relative times count from
    std::vector<ClaimOption> claims;

    // jwtgen decode [--json] [TOKEN|-]; an empty token reads standard input.
    std::string token;
    bool tokenGiven = false;  // a token or "-": false reads standard input only when it is no terminal
    bool decodeJson = false;

    // jwtgen verify: the algorithms --alg allows, in its order, and what
    // the claims must meet.
    std::vector<const Algorithm*> allowed;
    ClaimExpectations expected;
    bool quiet = false;
};

// The option that gave the key, as the user wrote it: "--secret",
// "--key-file PATH", "--secret-env NAME"; never the secret.
std::string DescribeKeySource(const Options& options);

// The algorithm a run without --alg signs with.
constexpr const char* kDefaultAlgorithm = "HS256";

} // namespace jwtgen_host

#endif
