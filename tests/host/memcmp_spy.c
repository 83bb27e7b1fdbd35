/* Preloaded into the command: notes the length of every comparison made
 * with libcrypto's constant-time CRYPTO_memcmp in the file
 * JWTGEN_TEST_MEMCMP_LOG names, then compares as libcrypto does. The
 * command asks for the symbol at libcrypto's version, which
 * memcmp_spy.map gives it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

typedef int (*MemcmpFunction)(const void*, const void*, size_t);

__attribute__((visibility("default"))) int CRYPTO_memcmp(const void* a, const void* b, size_t length);

int CRYPTO_memcmp(const void* a, const void* b, size_t length)
{
    static MemcmpFunction real;
    if (real == NULL)
        *(void**)&real = dlvsym(RTLD_NEXT, "CRYPTO_memcmp", "OPENSSL_3.0.0");
    const char* path = getenv("JWTGEN_TEST_MEMCMP_LOG");
    FILE* log = path != NULL ? fopen(path, "a") : NULL;
    if (log != NULL) {
        fprintf(log, "%zu\n", length);
        fclose(log);
    }
    return real(a, b, length);
}
