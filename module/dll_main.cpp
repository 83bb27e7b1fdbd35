// The Windows module entry. The module has no work of its own when it is
// loaded or unloaded, or when threads start or end; but with OpenSSL linked
// into the DLL, nothing else frees what OpenSSL keeps for a thread that
// signed, and a long-running host that ends threads would lose that memory
// with every one of them.
#include <windows.h>

#if defined(JWTGEN_OPENSSL_INSIDE)
#include <openssl/crypto.h>
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
#if defined(JWTGEN_OPENSSL_INSIDE)
    if (reason == DLL_THREAD_DETACH)
        OPENSSL_thread_stop();
#else
    (void)reason;
#endif
    return TRUE;
}
