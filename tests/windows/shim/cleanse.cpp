// OPENSSL_cleanse for the Windows pieces: a zeroing the compiler may not
// drop as a dead store.
#include <openssl/crypto.h>

#include <windows.h>

extern "C" void OPENSSL_cleanse(void* ptr, size_t len)
{
    if (ptr != nullptr)
        SecureZeroMemory(ptr, len);
}
