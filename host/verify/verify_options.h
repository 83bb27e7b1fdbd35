// The command line of jwtgen verify.
#ifndef JWTGEN_HOST_VERIFY_OPTIONS_H
#define JWTGEN_HOST_VERIFY_OPTIONS_H

#include <stdint.h>

#include <string>

#include "host/options/options.h"

namespace jwtgen_host {

// Parses argv[2..argc), after "verify", into *options; now is the clock's
// time, which --now replaces. False with *error, which never quotes a
// secret or the token.
bool ParseVerifyOptions(int argc, char** argv, int64_t now, Options* options, std::string* error);

} // namespace jwtgen_host

#endif
