// The command line of jwtgen decode.
#ifndef JWTGEN_HOST_DECODE_OPTIONS_H
#define JWTGEN_HOST_DECODE_OPTIONS_H

#include <string>

#include "host/options/shared_options.h"
#include "host/shared/token_input.h"

namespace jwtgen_host {

struct DecodeOptions {
    SharedOptions shared;  // --help alone
    TokenArgument token;
    bool json = false;     // --json: header and payload as one JSON object
};

// Parses argv[2..argc), after "decode", into *options; false with *error.
bool ParseDecodeOptions(int argc, char** argv, DecodeOptions* options, std::string* error);

} // namespace jwtgen_host

#endif
