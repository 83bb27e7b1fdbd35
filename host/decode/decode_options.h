// The command line of jwtgen decode.
#ifndef JWTGEN_HOST_DECODE_OPTIONS_H
#define JWTGEN_HOST_DECODE_OPTIONS_H

#include <string>

#include "host/options/options.h"

namespace jwtgen_host {

// Parses argv[2..argc), after "decode", into *options; false with *error.
bool ParseDecodeOptions(int argc, char** argv, Options* options, std::string* error);

} // namespace jwtgen_host

#endif
