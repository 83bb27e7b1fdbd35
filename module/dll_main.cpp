// The Windows module entry: the module has no work to do when it is loaded
// or unloaded, or when threads start or end.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
