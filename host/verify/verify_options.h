// The command line of jwtgen verify.
#ifndef JWTGEN_HOST_VERIFY_OPTIONS_H
#define JWTGEN_HOST_VERIFY_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/options/shared_options.h"
#include "host/shared/algorithms.h"
#include "host/shared/token_input.h"
#include "host/verify/claim_check.h"

namespace jwtgen_host {

struct VerifyOptions {
    SharedOptions shared;  // the key, --help
    // The algorithms --alg allows, in its order.
    std::vector<const Algorithm*> allowed;
    ClaimExpectations expected;  // what the claims must meet
    TokenArgument token;
    bool quiet = false;
    bool json = false;  // print the valid token as decode --json does
};

// Parses argv[2..argc), after "verify", into *options; now is the clock's
// time, which --now replaces. False with *error, which never quotes a
// secret or the token.
bool ParseVerifyOptions(int argc, char** argv, int64_t now, VerifyOptions* options, std::string* error);

} // namespace jwtgen_host

#endif
