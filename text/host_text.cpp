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

// Room for length units and a terminator, the terminator written; null when
// the count cannot be represented or memory is exhausted. The units are the
// caller's to write, every one: malloc rather than calloc, because glibc's
// calloc bypasses its per-thread cache and costs several times a malloc
// (about 190 instructions a call on each of a fresh token's eleven texts).
HostChar* AllocateHost(size_t length)
{
    if (length >= SIZE_MAX / sizeof(HostChar))
        return nullptr;
    HostChar* units = static_cast<HostChar*>(malloc((length + 1) * sizeof(HostChar)));
    if (units != nullptr)
        units[length] = 0;
    return units;
}

// True when no unit is 0x80 or above: the units read a 64-bit word at a
// time, without an exit (texts are nearly always ASCII), and every bit of a
// unit above bit 6 tested. Unit is unsigned, of one or two bytes.
template <typename Unit>
bool IsAsciiUnits(const Unit* units, size_t length)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2, "a byte or a UTF-16 unit");
    constexpr size_t kPerWord = sizeof(uint64_t) / sizeof(Unit);
    constexpr uint64_t kHighBits = sizeof(Unit) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u;
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + kPerWord <= length; i += kPerWord) {
        uint64_t word;
        memcpy(&word, units + i, sizeof word);
        seen |= word;
    }
    for (; i < length; ++i)
        seen |= units[i];
    return (seen & kHighBits) == 0;
}

bool IsAscii(const char* text, size_t length)
{
    return IsAsciiUnits(reinterpret_cast<const unsigned char*>(text), length);
}

// The conversions of ASCII below go in blocks of a fixed count through local
// arrays, a form GCC vectorises at -O2 as well; a loop of unknown count it
// vectorises only at -O3, and the module is built with -O2.
constexpr size_t kBlock = 16;

// Each of length units of from copied into to as the unit of the same
// value; every unit is below 0x80. The blocks of a secret are wiped after.
template <typename To, typename From>
void CopyAscii(const From* from, size_t length, To* to, Contents contents)
{
    From in[kBlock];
    To out[kBlock];
    size_t i = 0;
    for (; i + kBlock <= length; i += kBlock) {
        memcpy(in, from + i, sizeof in);
        for (size_t j = 0; j < kBlock; ++j)
            out[j] = static_cast<To>(in[j]);
        memcpy(to + i, out, sizeof out);
    }
    for (; i < length; ++i)
        to[i] = static_cast<To>(from[i]);
    if (contents == Contents::Secret && length >= kBlock) {
        Platform::Wipe(in, sizeof in);
        Platform::Wipe(out, sizeof out);
    }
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

namespace {

// Room for length bytes and a terminator, the terminator written, owned;
// the bytes are the caller's to write, every one (malloc for the reason
// AllocateHost gives).
COwned<char> AllocateNarrow(size_t length, Contents contents)
{
    char* bytes = static_cast<char*>(malloc(length + 1));
    if (bytes != nullptr)
        bytes[length] = '\0';
    return COwned<char>(bytes, length, contents);
}

// Every ANSI code page keeps 7-bit ASCII as it is, so a span of ASCII units
// (IsAsciiUnits) converts to the same bytes without the platform's two passes.
CNarrowText NarrowAscii(const HostChar* span, size_t length, Contents contents)
{
    COwned<char> buffer = AllocateNarrow(length, contents);
    if (buffer.get() == nullptr)
        return CNarrowText(TextResult::NoMemory);
    CopyAscii(span, length, buffer.get(), contents);
    return CNarrowText(std::move(buffer));
}

CNarrowText Narrow(const HostChar* text, Contents contents)
{
    size_t length = HostLength(text);
    if (length == 0) {
        COwned<char> empty = AllocateNarrow(0, contents);
        return empty.get() != nullptr ? CNarrowText(std::move(empty)) : CNarrowText(TextResult::NoMemory);
    }

    const HostChar* span = text;
    if (span[0] == kByteOrderMark || span[0] == kSwappedByteOrderMark) {
        ++span;
        --length;
    }
    if (length > INT32_MAX || length == 0)
        return CNarrowText(TextResult::NoText);
    if (IsAsciiUnits(span, length))
        return NarrowAscii(span, length, contents);
    const int32_t units = static_cast<int32_t>(length);

    const int32_t needed = Platform::WideToAnsi(span, units, nullptr, 0);
    if (needed <= 0)
        return CNarrowText(TextResult::NoText);

    COwned<char> buffer = AllocateNarrow(static_cast<size_t>(needed), contents);
    if (buffer.get() == nullptr)
        return CNarrowText(TextResult::NoMemory);
    // The platform's second pass is trusted to write what its first
    // measured; should it write less, the rest reads as the terminator.
    memset(buffer.get(), 0, static_cast<size_t>(needed));
    if (Platform::WideToAnsi(span, units, buffer.get(), needed) <= 0)
        return CNarrowText(TextResult::NoText);
    return CNarrowText(std::move(buffer));
}

} // namespace

CNarrowText HostToNarrow(const HostChar* text) { return Narrow(text, Contents::Plain); }
CNarrowText HostToNarrowSecret(const HostChar* text) { return Narrow(text, Contents::Secret); }

CHostText NarrowToHost(const char* text, size_t length)
{
    if (text == nullptr || length == 0 || length > INT32_MAX || !IsAscii(text, length))
        return CHostText(TextResult::NoText);

    // Only ASCII gets here, and every conversion on every platform gives
    // each ASCII byte as the unit of the same value: widened in place, in
    // blocks the compiler vectorises, rather than decoded one character at a
    // time (an encoded token is all ASCII, and the longest text handed out).
    COwned<HostChar> buffer(AllocateHost(length), length);
    if (buffer.get() == nullptr)
        return CHostText(TextResult::NoMemory);
    CopyAscii(reinterpret_cast<const unsigned char*>(text), length, buffer.get(), Contents::Plain);
    return CHostText(std::move(buffer));
}

CHostText NarrowToHost(const char* text)
{
    return NarrowToHost(text, text != nullptr ? strlen(text) : 0);
}

TextResult StoreResultText(HostChar*& resultText, CHostText&& text)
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
    CHostText host = NarrowToHost(text, length);
    if (host.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    if (StoreResultText(resultText, std::move(host)) != TextResult::Ok)
        return JWT_ERR_TEXT;
    *out = resultText;
    return JWT_OK;
}

} // namespace JWT
