// The platform seam under Windows: the real code-page conversions and the
// system's wipe.
#include "text/platform.h"

#include <windows.h>

namespace JWT {
namespace Platform {

int32_t WideToAnsi(const HostChar* source, int32_t sourceUnits, char* target, int32_t targetBytes)
{
    return WideCharToMultiByte(CP_ACP, 0, source, sourceUnits, target, targetBytes, nullptr, nullptr);
}

int32_t Utf8ToWide(const char* source, int32_t sourceBytes, HostChar* target, int32_t targetUnits)
{
    return MultiByteToWideChar(CP_UTF8, 0, source, sourceBytes, target, targetUnits);
}

void Wipe(void* bytes, size_t size)
{
    if (bytes != nullptr && size != 0)
        SecureZeroMemory(bytes, size);
}

} // namespace Platform
} // namespace JWT
