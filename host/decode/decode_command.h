// jwtgen decode: prints a token's header and payload, checking nothing.
#ifndef JWTGEN_HOST_DECODE_COMMAND_H
#define JWTGEN_HOST_DECODE_COMMAND_H

#include "host/decode/decode_options.h"

namespace jwtgen_host {

// Returns the exit code; messages go to standard error.
int RunDecode(const DecodeOptions& options);

} // namespace jwtgen_host

#endif
