// The token decode and verify read: the argument, or standard input.
#ifndef JWTGEN_HOST_TOKEN_INPUT_H
#define JWTGEN_HOST_TOKEN_INPUT_H

#include <string>


namespace jwtgen_host {

// The token operand of decode or verify.
struct TokenArgument {
    std::string token;   // empty: standard input
    bool given = false;  // a token or "-": false reads standard input only when it is no terminal
};

// Takes argument, an operand of decode or verify (command), as the token:
// one at most, not empty, "-" for standard input. False with *error, which
// never quotes it: a token is a credential.
bool TakeTokenArgument(const char* command, const char* argument, TokenArgument* token, std::string* error);

// The token the argument gives, or standard input's text for "-" or none.
// With no token at all on a terminal, where a read would wait unseen,
// false with *error, a usage hint. False with *error for standard input
// that cannot be read. *error begins with "command: ".
bool ReadTokenInput(const TokenArgument& argument, const char* command, std::string* token, std::string* error);

// For a token argument that could not be read as a token: when it names
// a file (one that exists, or a name such as token.txt), how to give the
// token that file holds, beginning with "; "; else "".
std::string FileNameHint(const TokenArgument& argument, const char* command);

} // namespace jwtgen_host

#endif
