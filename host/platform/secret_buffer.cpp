/*
 * Hands the wipe on to JWT::Platform, arguments unchanged.
 */
#include "host/platform/secret_buffer.h"

#include "text/platform.h"

namespace jwtgen_host {

void WipeMemory(void* data, size_t size) { JWT::Platform::Wipe(data, size); }

} // namespace jwtgen_host
