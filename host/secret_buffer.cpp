/*
 * Zeroes memory by a platform call the compiler may not drop, or by a plain loop elsewhere.
 */
#include "host/secret_buffer.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <string.h>
#endif

namespace jwtgen_host {

void WipeMemory(void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return;
#if defined(_WIN32)
    SecureZeroMemory(data, size);
#elif defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
    explicit_bzero(data, size);
#else
    // Volatile stores must be carried out, even just before a free.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    while (size-- > 0)
        *bytes++ = 0;
#endif
}

} // namespace jwtgen_host
