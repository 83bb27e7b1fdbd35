#include "host/platform/command_text.h"

#include "text/utf.h"

namespace jwtgen_host {

using JWT::Utf::IllFormed;

namespace {

// The UTF-16 code units that well-formed UTF-8 takes; false for anything else.
bool MeasureUtf8(const char* bytes, size_t size, size_t* units)
{
    return JWT::Utf::Utf8ToUtf16(bytes, size, IllFormed::Refuse, nullptr, 0, units);
}

} // namespace

bool Utf8ToHost(const std::string& utf8, HostString* host)
{
    size_t units = 0;
    if (!MeasureUtf8(utf8.data(), utf8.size(), &units))
        return false;
    host->assign(units, HostChar(0));
    return JWT::Utf::Utf8ToUtf16(utf8.data(), utf8.size(), IllFormed::Refuse, &(*host)[0], units, &units);
}

bool Utf8ToSecretHost(const char* bytes, size_t size, SecretBuffer<HostChar>* host)
{
    size_t units = 0;
    if (!MeasureUtf8(bytes, size, &units))
        return false;
    if (!host->Resize(units))
        return false;
    return JWT::Utf::Utf8ToUtf16(bytes, size, IllFormed::Refuse, host->data(), units, &units);
}

bool HostToSecretUtf8(const HostChar* text, SecretBuffer<char>* utf8)
{
    size_t units = 0;
    while (text[units] != 0)
        ++units;
    size_t bytes = 0;
    if (!JWT::Utf::Utf16ToUtf8(text, units, IllFormed::Refuse, nullptr, 0, &bytes) || !utf8->Resize(bytes))
        return false;
    return JWT::Utf::Utf16ToUtf8(text, units, IllFormed::Refuse, utf8->data(), bytes, &bytes);
}

std::string HostToUtf8(const HostChar* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    size_t units = 0;
    while (text[units] != 0)
        ++units;
    // Measured first and written in place, so that a secret (the command
    // line holds --secret) is never left behind in a grown-out buffer.
    size_t bytes = 0;
    JWT::Utf::Utf16ToUtf8(text, units, IllFormed::Replace, nullptr, 0, &bytes);
    out.assign(bytes, '\0');
    JWT::Utf::Utf16ToUtf8(text, units, IllFormed::Replace, &out[0], bytes, &bytes);
    return out;
}

} // namespace jwtgen_host
