#include "text/host_text.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <utility>

#include "text/platform.h"

namespace JWT {
namespace {

constexpr HostChar kByteOrderMark = 0xFEFF;
constexpr HostChar kSwappedByteOrderMark = 0xFFFE;

// Room for length units and a terminator, zero-filled; null when the
// count cannot be represented or memory is exhausted.
HostChar* AllocateHost(size_t length)
{
    if (length >= SIZE_MAX / sizeof(HostChar))
        return nullptr;
    return static_cast<HostChar*>(calloc(length + 1, sizeof(HostChar)));
}

// True when no byte is 0x80 or above; eight bytes at a time.
bool IsAscii(const char* text, size_t length)
{
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        memcpy(&word, text + i, sizeof word);
        seen |= word;
    }
    for (; i < length; ++i)
        seen |= static_cast<unsigned char>(text[i]);
    return (seen & kHighBits) == 0;
}

} // namespace

size_t HostLength(const HostChar* text)
{
    if (text == nullptr)
        return 0;
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

void ReleaseSecretHostText(HostChar* text)
{
    if (text == nullptr)
        return;
    Platform::Wipe(text, HostLength(text) * sizeof(HostChar));
    free(text);
}

NarrowText::NarrowText(NarrowText&& other) noexcept
    : m_text(other.m_text), m_size(other.m_size), m_secret(other.m_secret), m_result(other.m_result)
{
    other.m_text = nullptr;
    other.m_size = 0;
}

NarrowText& NarrowText::operator=(NarrowText&& other) noexcept
{
    if (this != &other) {
        Release();
        m_text = other.m_text;
        m_size = other.m_size;
        m_secret = other.m_secret;
        m_result = other.m_result;
        other.m_text = nullptr;
        other.m_size = 0;
    }
    return *this;
}

NarrowText::~NarrowText() { Release(); }

void NarrowText::Release()
{
    if (m_text != nullptr && m_secret)
        Platform::Wipe(m_text, m_size);
    free(m_text);
    m_text = nullptr;
    m_size = 0;
}

HostText::~HostText() { free(m_text); }

// Every ANSI code page keeps 7-bit ASCII as it is, so a span of ASCII units
// converts to the same bytes without the platform's two passes. False, with
// nothing kept, when the span holds anything else; true with NoMemory when
// no buffer could be had.
bool NarrowAscii(const HostChar* span, size_t length, NarrowText* narrow)
{
    char* buffer = static_cast<char*>(calloc(length + 1, 1));
    if (buffer == nullptr) {
        narrow->m_result = TextResult::NoMemory;
        return true;
    }
    for (size_t i = 0; i < length; ++i) {
        const HostChar unit = span[i];
        if (unit >= 0x80) {
            if (narrow->m_secret)
                Platform::Wipe(buffer, i);
            free(buffer);
            return false;
        }
        buffer[i] = static_cast<char>(unit);
    }
    narrow->m_text = buffer;
    narrow->m_size = length;
    narrow->m_result = TextResult::Ok;
    return true;
}

NarrowText HostToNarrow(const HostChar* text, bool secret)
{
    NarrowText narrow;
    narrow.m_secret = secret;

    size_t length = HostLength(text);
    if (length == 0) {
        narrow.m_text = static_cast<char*>(calloc(1, 1));
        narrow.m_result = narrow.m_text != nullptr ? TextResult::Ok : TextResult::NoMemory;
        return narrow;
    }

    const HostChar* span = text;
    if (span[0] == kByteOrderMark || span[0] == kSwappedByteOrderMark) {
        ++span;
        --length;
    }
    if (length > INT32_MAX)
        return narrow;
    if (length > 0 && NarrowAscii(span, length, &narrow))
        return narrow;
    const int32_t units = static_cast<int32_t>(length);

    const int32_t needed = Platform::WideToAnsi(span, units, nullptr, 0);
    if (needed <= 0)
        return narrow;

    char* buffer = static_cast<char*>(calloc(static_cast<size_t>(needed) + 1, 1));
    if (buffer == nullptr) {
        narrow.m_result = TextResult::NoMemory;
        return narrow;
    }
    narrow.m_text = buffer;
    narrow.m_size = static_cast<size_t>(needed);
    if (Platform::WideToAnsi(span, units, buffer, needed) <= 0) {
        narrow.Release();
        return narrow;
    }
    narrow.m_result = TextResult::Ok;
    return narrow;
}

HostText NarrowToHost(const char* text, size_t length)
{
    HostText host;
    if (text == nullptr || length == 0 || length > INT32_MAX || !IsAscii(text, length))
        return host;

    // Only ASCII reaches the conversion, and it comes back one unit for each
    // byte: the count is known without a measuring call.
    const int32_t units = static_cast<int32_t>(length);
    HostChar* buffer = AllocateHost(length);
    if (buffer == nullptr) {
        host.m_result = TextResult::NoMemory;
        return host;
    }
    if (Platform::Utf8ToWide(text, units, buffer, units) != units) {
        free(buffer);
        return host;
    }
    host.m_text = buffer;
    host.m_result = TextResult::Ok;
    return host;
}

HostText NarrowToHost(const char* text)
{
    return NarrowToHost(text, text != nullptr ? strlen(text) : 0);
}

TextResult StoreResultText(HostChar*& resultText, HostText&& text)
{
    if (HostLength(text.get()) == 0)
        return TextResult::NoText;
    free(resultText);
    resultText = text.Release();
    return TextResult::Ok;
}

const HostChar* CopyHostText(HostChar*& slot, const HostChar* text)
{
    const size_t length = HostLength(text);
    if (length == 0)
        return nullptr;

    HostChar* copy = AllocateHost(length);
    if (copy == nullptr)
        return nullptr;
    memcpy(copy, text, length * sizeof(HostChar));

    ReleaseSecretHostText(slot);
    slot = copy;
    return copy;
}

int32_t HandOutText(HostChar*& resultText, const char* text, size_t length, const HostChar** out)
{
    HostText host = NarrowToHost(text, length);
    if (host.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    if (StoreResultText(resultText, std::move(host)) != TextResult::Ok)
        return JWT_ERR_TEXT;
    *out = resultText;
    return JWT_OK;
}

} // namespace JWT
