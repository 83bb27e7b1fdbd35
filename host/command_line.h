// The command line of jwtgen, handed to the parser of the subcommand it
// names: sign (also the bare form, for scripts that use it), decode or
// verify; each has its own options type. Nothing here reads a file or
// touches the module; a usage error is found before either.
#ifndef JWTGEN_HOST_COMMAND_LINE_H
#define JWTGEN_HOST_COMMAND_LINE_H

#include <stdint.h>

#include <string>

#include "host/decode/decode_options.h"
#include "host/help_text.h"
#include "host/sign/sign_options.h"
#include "host/verify/verify_options.h"

namespace jwtgen_host {

enum class Action { Sign, Decode, Verify, Help, Version, Usage };

// What to do, and the options of the one subcommand it names.
struct CommandLine {
    Action action = Action::Usage;
    HelpPage helpPage = HelpPage::Overview;  // Help: which page
    SignOptions sign;
    DecodeOptions decode;
    VerifyOptions verify;
};

// Parses argv[1..argc). Relative times count from now. False with *error,
// a one-line message that never quotes the secret.
bool ParseCommandLine(int argc, char** argv, int64_t now, CommandLine* line, std::string* error);

} // namespace jwtgen_host

#endif
