// The seam between the forwarding object and the token builder: the
// generator asks for its implementation here and needs nothing but the
// public header, so the headers of the token, JSON and crypto libraries stay
// with the builder's own sources.
#ifndef JWTGEN_WRAPPER_IMPLEMENTATION_H
#define JWTGEN_WRAPPER_IMPLEMENTATION_H

#include <jwtgen/jwtgen.h>

namespace JWT {

// A new implementation, released by its own Destroy; nullptr without memory.
IJWTGenerator* NewImplementation() noexcept;

} // namespace JWT

#endif
