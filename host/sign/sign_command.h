// jwtgen sign (or jwtgen with options only): reads the claims and key the
// options name, then drives one generator of the module it loads.
#ifndef JWTGEN_HOST_SIGN_COMMAND_H
#define JWTGEN_HOST_SIGN_COMMAND_H

#include "host/sign/sign_options.h"

namespace jwtgen_host {

// Prints the token and returns the exit code; messages go to standard
// error. Throws std::bad_alloc when memory runs out.
int RunSign(SignOptions* options);

} // namespace jwtgen_host

#endif
