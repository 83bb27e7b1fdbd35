// The command line of jwtgen sign, and of jwtgen with options only.
#ifndef JWTGEN_HOST_SIGN_OPTIONS_H
#define JWTGEN_HOST_SIGN_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/options/shared_options.h"
#include "host/shared/algorithms.h"

namespace jwtgen_host {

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
    std::string name;    // the claim's: the user's for Text, Integer, Boolean; "sub" and so on up to IssuedAt
    std::string text;    // Subject to JWTId and Text values; Json text; JsonFile path
    int32_t number = 0;  // Expiration to IssuedAt, Integer; Boolean 1 or 0
};

struct SignOptions {
    SharedOptions shared;  // the key, --module, --help
    const Algorithm* algorithm = nullptr;  // never null after parsing
    bool algorithmGiven = false;           // false: the default, HS256
    bool dump = false;
    bool strict = false;   // a dead token is an error, not a warning
    bool version = false;  // --version: print it and stop
    int64_t now = 0;       // the time relative times count from
    std::vector<ClaimOption> claims;
};

// The algorithm a run without --alg signs with.
constexpr const char* kDefaultAlgorithm = "HS256";

// Parses argv[1..argc), or argv[2..argc) after "sign" when named, into
// *options. Relative times count from now. False with *error, a one-line
// message that never quotes the secret.
bool ParseSignOptions(int argc, char** argv, bool named, int64_t now, SignOptions* options, std::string* error);

} // namespace jwtgen_host

#endif
