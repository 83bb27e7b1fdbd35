// What decode and verify print of a token: warnings and the note on
// standard error, the token itself on standard output.
#ifndef JWTGEN_HOST_TOKEN_OUTPUT_H
#define JWTGEN_HOST_TOKEN_OUTPUT_H

#include <string>

#include "host/shared/token_decoder.h"

namespace jwtgen_host {

// Writes decoded; false with *error when standard output cannot take it.
bool WriteDecodedToken(const DecodedToken& decoded, const char* command, std::string* error);

} // namespace jwtgen_host

#endif
