/* Preloaded into the jwtgen command to make memory run out: every
 * allocation of 1 MiB or more fails, as on a machine without that memory
 * to spare, while the small ones a run needs to start still succeed. */
#include <errno.h>
#include <stddef.h>

extern void* __libc_malloc(size_t size);

__attribute__((visibility("default"))) void* malloc(size_t size);

void* malloc(size_t size)
{
    if (size >= (size_t)1 << 20) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}
