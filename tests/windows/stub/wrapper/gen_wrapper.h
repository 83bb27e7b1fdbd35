// Stands in for the token builder's header when the module boundary is
// cross-built without libjwt: the forwarding object gets a recording
// generator as its implementation, so a host can see where each call lands.
#ifndef JWTGEN_WRAPPER_GEN_WRAPPER_H
#define JWTGEN_WRAPPER_GEN_WRAPPER_H

#include "recording_generator.h"

namespace JWT {
using CJWTGenWrapper = jwtgen_test::RecordingGenerator;
} // namespace JWT

#endif
