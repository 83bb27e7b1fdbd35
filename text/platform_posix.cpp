// The platform seam away from Windows: a small layer of our own in which the
// system ANSI code page is UTF-8. It follows the Win32 calls it stands for:
// a span of 0 units fails, a measuring call (target size 0) returns the size
// needed, a target too small for the whole result fails, and surrogate pairs
// become one 4-byte sequence. A lone or reversed surrogate has no UTF-8 form,
// so the text fails as a whole, as WideCharToMultiByte(CP_UTF8,
// WC_ERR_INVALID_CHARS) does: replacing it would hand two different texts
// on as one. Going the other way, an ill-formed UTF-8 sequence becomes
// U+FFFD, as MultiByteToWideChar does without MB_ERR_INVALID_CHARS.
#include "text/platform.h"

#include <string.h>

#include "text/utf.h"

namespace JWT {
namespace Platform {

int32_t WideToAnsi(const HostChar* source, int32_t sourceUnits, char* target, int32_t targetBytes)
{
    if (source == nullptr || sourceUnits <= 0 || targetBytes < 0)
        return 0;
    size_t size = 0;
    char* out = targetBytes != 0 ? target : nullptr;
    if (!Utf::Utf16ToUtf8(source, static_cast<size_t>(sourceUnits), Utf::IllFormed::Refuse, out,
                          static_cast<size_t>(targetBytes), &size) ||
        size > INT32_MAX)
        return 0;
    return static_cast<int32_t>(size);
}

int32_t Utf8ToWide(const char* source, int32_t sourceBytes, HostChar* target, int32_t targetUnits)
{
    if (source == nullptr || sourceBytes <= 0 || targetUnits < 0)
        return 0;
    size_t size = 0;
    HostChar* out = targetUnits != 0 ? target : nullptr;
    if (!Utf::Utf8ToUtf16(source, static_cast<size_t>(sourceBytes), Utf::IllFormed::Replace, out,
                          static_cast<size_t>(targetUnits), &size))
        return 0;
    return static_cast<int32_t>(size);
}

void Wipe(void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return;
#if defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
    explicit_bzero(bytes, size);
#else
    volatile unsigned char* cursor = static_cast<volatile unsigned char*>(bytes);
    while (size-- > 0)
        *cursor++ = 0;
#endif
}

} // namespace Platform
} // namespace JWT
