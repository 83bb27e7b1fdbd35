// The command line of jwtgen, handed to the subcommand it names: sign
// (also the bare form, for scripts that use it), decode or verify. Nothing
// here reads a file or touches the module; a usage error is found before
// either.
#ifndef JWTGEN_HOST_COMMAND_LINE_H
#define JWTGEN_HOST_COMMAND_LINE_H

#include <stdint.h>

#include <string>

#include "host/options/options.h"

namespace jwtgen_host {

// Parses argv[1..argc). Relative times count from now. False with *error,
// a one-line message that never quotes the secret.
bool ParseOptions(int argc, char** argv, int64_t now, Options* options, std::string* error);

} // namespace jwtgen_host

#endif
