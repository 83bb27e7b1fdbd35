// The command line of jwtgen sign, and of jwtgen with options only.
#ifndef JWTGEN_HOST_SIGN_OPTIONS_H
#define JWTGEN_HOST_SIGN_OPTIONS_H

#include <stdint.h>

#include <string>

#include "host/options/options.h"

namespace jwtgen_host {

// Parses argv[1..argc), or argv[2..argc) after "sign" when named, into
// *options. Relative times count from now. False with *error, a one-line
// message that never quotes the secret.
bool ParseSignOptions(int argc, char** argv, bool named, int64_t now, Options* options, std::string* error);

} // namespace jwtgen_host

#endif
