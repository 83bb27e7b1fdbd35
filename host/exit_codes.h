// What the command's exit status tells a script: the one table that --help
// prints and that the man page and doc/command.md are held to by a test.
#ifndef JWTGEN_HOST_EXIT_CODES_H
#define JWTGEN_HOST_EXIT_CODES_H

namespace jwtgen_host {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;   // the module refused an operation
constexpr int kExitUsage = 2;     // a bad option, or a file that cannot be read
constexpr int kExitNoModule = 3;  // the module cannot be loaded, or gave no generator
constexpr int kExitOutput = 4;    // the output cannot be written, or memory ran out
// verify: the token was checked and is not to be trusted: a bad signature, an
// algorithm --alg does not allow or the key is not for, or a failed claim check.
constexpr int kExitInvalid = 5;

struct ExitCodeSpec {
    int code;
    const char* meaning;  // as --help says it, lines of at most 72 columns joined by "\n"
};

constexpr ExitCodeSpec kExitCodes[] = {
    {kExitOk, "printed"},
    {kExitRefused, "the module refused an operation"},
    {kExitUsage, "usage error: a bad option or value, an unreadable or unfit file or\ntoken"},
    {kExitNoModule, "the module cannot be loaded"},
    {kExitOutput, "the output cannot be written, or memory ran out"},
    {kExitInvalid, "verify: the token is not valid (a bad signature, an algorithm not\nallowed, expired, not yet valid, or a failed --iss, --sub or --aud)"},
};

} // namespace jwtgen_host

#endif
