// jwtgen verify: reads the key and the token the options name, checks the
// token, and prints it as decode does when it is valid.
#ifndef JWTGEN_HOST_VERIFY_COMMAND_H
#define JWTGEN_HOST_VERIFY_COMMAND_H

#include "host/verify/verify_options.h"

namespace jwtgen_host {

// The exit status: kExitOk for a valid token, kExitInvalid for one that is
// not, kExitUsage for a key or token that cannot be used, kExitOutput when
// the output cannot be written or libcrypto fails.
int RunVerify(const VerifyOptions& options);

} // namespace jwtgen_host

#endif
