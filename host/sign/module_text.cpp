#include "host/sign/module_text.h"

#include <string.h>

#include <limits>
#include <new>

#include "host/platform/platform.h"
#include "text/platform.h"

namespace jwtgen_host {
namespace {

// U+FEFF and U+FFFE in UTF-8.
bool BeginsWithByteOrderMark(const char* bytes, size_t size)
{
    return size >= 3 && (memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 || memcmp(bytes, "\xEF\xBF\xBE", 3) == 0);
}

// Whether the module's own conversion gives bytes[0, size) back from text.
bool GivesBack(const SecretBuffer<JWT::HostChar>& text, const char* bytes, size_t size, bool* noMemory)
{
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    const int32_t units = static_cast<int32_t>(text.size());
    if (JWT::Platform::WideToAnsi(text.data(), units, nullptr, 0) != static_cast<int64_t>(size))
        return false;
    SecretBuffer<char> back;
    if (!back.Resize(size)) {
        *noMemory = true;
        return false;
    }
    return JWT::Platform::WideToAnsi(text.data(), units, back.data(), static_cast<int32_t>(size))
            == static_cast<int32_t>(size)
        && memcmp(back.data(), bytes, size) == 0;
}

} // namespace

ModuleText ToModuleText(const char* bytes, size_t size, bool exact, SecretBuffer<JWT::HostChar>* text)
{
    if (exact && BeginsWithByteOrderMark(bytes, size))
        return ModuleText::ByteOrderMark;
    text->Clear();
    if (size == 0)
        return ModuleText::Ok;
    if (!SpellInCodePage(bytes, size, text))
        return ModuleText::CodePage;
    bool noMemory = false;
    if (GivesBack(*text, bytes, size, &noMemory))
        return ModuleText::Ok;
    text->Clear();
    return noMemory ? ModuleText::NoMemory : ModuleText::CodePage;
}

std::string DescribeModuleText(ModuleText problem)
{
    switch (problem) {
    case ModuleText::ByteOrderMark:
        return "it begins with a byte-order mark (EF BB BF or EF BF BE), which the module would drop, "
               "changing it on the way; give it without the mark";
    case ModuleText::CodePage:
        return "the module takes text through the system's " + CodePageName() + ", which cannot carry these "
               "bytes exactly; give text it can, or run under the UTF-8 code page (65001)";
    case ModuleText::NoMemory:
        return "out of memory";
    case ModuleText::Ok:
        break;
    }
    return std::string();
}

bool ReachesModuleExactly(const char* bytes, size_t size, std::string* why)
{
    SecretBuffer<JWT::HostChar> text;
    const ModuleText result = ToModuleText(bytes, size, true, &text);
    if (result == ModuleText::NoMemory)
        throw std::bad_alloc();
    if (result == ModuleText::Ok)
        return true;
    *why = DescribeModuleText(result);
    return false;
}

} // namespace jwtgen_host
