// Drives one generator from the parsed options: the claims in the order
// given, then the key and the algorithm, then the token or its dump.
#ifndef JWTGEN_HOST_TOKEN_BUILDER_H
#define JWTGEN_HOST_TOKEN_BUILDER_H

#include <string>

#include <jwtgen/jwtgen.h>

#include "host/sign/sign_options.h"

namespace jwtgen_host {

// *text receives the token (or, with options.dump, the readable dump) as
// UTF-8. key is the key text, or null for none. Every claim file must have
// been read (no JsonFile claims left). False when the module refused an
// operation, with *refused its status and *error saying what the user gave
// and what to do, the operation and status in brackets after it.
bool BuildToken(JWT::IJWTGenerator* generator, const SignOptions& options, const JWT::HostChar* key,
    std::string* text, int32_t* refused, std::string* error);

} // namespace jwtgen_host

#endif
