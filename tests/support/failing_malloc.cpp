#include "support/failing_malloc.h"

#include <errno.h>
#include <stddef.h>

extern "C" void* __libc_malloc(size_t size);

namespace jwtgen_test {

// Constant-initialised: the allocations made before main ask it too.
CFailingAllocator g_failingMalloc;

} // namespace jwtgen_test

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) noexcept
{
    if (jwtgen_test::g_failingMalloc.ShouldFail(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
