// The platform seam under Windows: the real code-page conversions and the
// system's wipe.
//
// Incoming text is converted exactly or not at all. A best-fit substitute
// ("8" for U+221E) or the default character ("?") would hand on a text the
// host never gave, and make different texts (two secrets) one. How the
// system tells that depends on the code page: the UTF-8 code page reports
// invalid input (a lone surrogate) with WC_ERR_INVALID_CHARS and takes no
// used-default report; most code pages take WC_NO_BEST_FIT_CHARS with that
// report; a few (ISO-2022, HZ, GB18030, ISCII, UTF-7, Symbol) take neither,
// and there the text is converted back and compared. A lone or reversed
// surrogate is refused in every code page.
#include "text/platform.h"

#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "text/utf.h"

namespace JWT {
namespace Platform {

// WideToAnsi for a code page named here; WideToAnsi is this for GetACP().
// Not in the seam's header: nothing but the Windows tests names a code page.
int32_t WideToCodePage(uint32_t codePage, const HostChar* source, int32_t sourceUnits, char* target,
                       int32_t targetBytes);

namespace {

// The code pages that refuse every flag and the used-default report.
bool TakesNoFlags(UINT codePage)
{
    switch (codePage) {
    case 42:
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 52936:
    case 54936:
    case 65000:
        return true;
    default:
        return codePage >= 57002 && codePage <= 57011;
    }
}

// True when bytes read back in the code page are exactly source.
bool ReadsBackAs(UINT codePage, const char* bytes, int32_t size, const HostChar* source, int32_t units)
{
    if (MultiByteToWideChar(codePage, 0, bytes, size, nullptr, 0) != units)
        return false;
    const size_t room = static_cast<size_t>(units) * sizeof(HostChar);
    HostChar* back = static_cast<HostChar*>(malloc(room));
    if (back == nullptr)
        return false;
    const bool same = MultiByteToWideChar(codePage, 0, bytes, size, back, units) == units &&
                      memcmp(back, source, room) == 0;
    // The text may be a key.
    Wipe(back, room);
    free(back);
    return same;
}

int32_t ConvertAndReadBack(UINT codePage, const HostChar* source, int32_t sourceUnits, char* target,
                           int32_t targetBytes)
{
    // UTF-7 carries a lone surrogate through unharmed; it is refused all the
    // same, as everywhere else.
    size_t size = 0;
    if (sourceUnits <= 0 ||
        !Utf::Utf16ToUtf8(source, static_cast<size_t>(sourceUnits), Utf::IllFormed::Refuse, nullptr, 0, &size))
        return 0;
    const int32_t bytes =
        WideCharToMultiByte(codePage, 0, source, sourceUnits, target, targetBytes, nullptr, nullptr);
    // A measuring call has nothing to read back; the call that writes decides.
    if (bytes <= 0 || targetBytes == 0)
        return bytes;
    return ReadsBackAs(codePage, target, bytes, source, sourceUnits) ? bytes : 0;
}

} // namespace

int32_t WideToCodePage(uint32_t codePage, const HostChar* source, int32_t sourceUnits, char* target,
                       int32_t targetBytes)
{
    if (codePage == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, source, sourceUnits, target, targetBytes,
                                   nullptr, nullptr);
    if (TakesNoFlags(codePage))
        return ConvertAndReadBack(codePage, source, sourceUnits, target, targetBytes);
    BOOL usedDefault = FALSE;
    const int32_t bytes = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, source, sourceUnits, target,
                                              targetBytes, nullptr, &usedDefault);
    return usedDefault ? 0 : bytes;
}

int32_t WideToAnsi(const HostChar* source, int32_t sourceUnits, char* target, int32_t targetBytes)
{
    return WideToCodePage(GetACP(), source, sourceUnits, target, targetBytes);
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
