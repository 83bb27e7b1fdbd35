// Stands in for the token builder when the module boundary is built over a
// recording implementation: the forwarding object gets a generator that
// tells a host, through its results, where each call landed.
#include <new>

#include "recording_generator.h"
#include "wrapper/implementation.h"

namespace JWT {

IJWTGenerator* NewImplementation() noexcept { return new (std::nothrow) jwtgen_test::RecordingGenerator(); }

} // namespace JWT
