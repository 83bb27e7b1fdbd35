// Stands in for OpenSSL's <openssl/crypto.h> in the Windows pieces, which
// are cross-built without OpenSSL. The text bridge needs one call from it.
#ifndef JWTGEN_TESTS_WINDOWS_SHIM_OPENSSL_CRYPTO_H
#define JWTGEN_TESTS_WINDOWS_SHIM_OPENSSL_CRYPTO_H

#include <stddef.h>

extern "C" void OPENSSL_cleanse(void* ptr, size_t len);

#endif
