// The platform seam away from Windows: a small layer of our own in which the
// system ANSI code page is UTF-8. It follows the Win32 calls it stands for:
// a span of 0 units fails, a measuring call (target size 0) returns the size
// needed, a target too small for the whole result fails, surrogate pairs
// become one 4-byte sequence, and a lone surrogate becomes U+FFFD. Going the
// other way, an ill-formed UTF-8 sequence becomes U+FFFD, as
// MultiByteToWideChar does without MB_ERR_INVALID_CHARS.
#include "text/platform.h"

#include <stddef.h>

namespace JWT {
namespace Platform {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes the code point at source[*index], advancing *index past it.
uint32_t NextCodePoint(const HostChar* source, int32_t units, int32_t* index)
{
    const uint32_t unit = static_cast<uint16_t>(source[*index]);
    ++*index;
    if (IsHighSurrogate(unit)) {
        if (*index < units) {
            const uint32_t low = static_cast<uint16_t>(source[*index]);
            if (IsLowSurrogate(low)) {
                ++*index;
                return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return kReplacement;
    }
    if (IsLowSurrogate(unit))
        return kReplacement;
    return unit;
}

int32_t Utf8Length(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

void PutUtf8(uint32_t codePoint, char* out)
{
    const int32_t length = Utf8Length(codePoint);
    static const uint8_t kLead[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    for (int32_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<char>(kLead[length] | codePoint);
}

// Length of the sequence a lead byte announces, or 0 for a byte that
// cannot start one.
int32_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes the sequence at source[*index], advancing *index past it; an
// ill-formed prefix counts as one replaced character.
uint32_t NextUtf8(const uint8_t* source, int32_t bytes, int32_t* index)
{
    const uint8_t lead = source[*index];
    const int32_t length = SequenceLength(lead);
    ++*index;
    if (length == 1)
        return lead;
    if (length == 0)
        return kReplacement;

    static const uint8_t kMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t codePoint = lead & kMask[length];
    for (int32_t i = 1; i < length; ++i) {
        if (*index >= bytes)
            return kReplacement;
        const uint8_t next = source[*index];
        // The second byte's range excludes overlong forms and surrogates.
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (i == 1) {
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
            else if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        if (next < low || next > high)
            return kReplacement;
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++*index;
    }
    return codePoint;
}

} // namespace

int32_t WideToAnsi(const HostChar* source, int32_t sourceUnits, char* target, int32_t targetBytes)
{
    if (source == nullptr || sourceUnits <= 0 || targetBytes < 0)
        return 0;
    int64_t written = 0;
    int32_t index = 0;
    while (index < sourceUnits) {
        const uint32_t codePoint = NextCodePoint(source, sourceUnits, &index);
        const int32_t length = Utf8Length(codePoint);
        if (targetBytes != 0) {
            if (written + length > targetBytes)
                return 0;
            PutUtf8(codePoint, target + written);
        }
        written += length;
        if (written > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(written);
}

int32_t Utf8ToWide(const char* source, int32_t sourceBytes, HostChar* target, int32_t targetUnits)
{
    if (source == nullptr || sourceBytes <= 0 || targetUnits < 0)
        return 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    int32_t written = 0;
    int32_t index = 0;
    while (index < sourceBytes) {
        // Runs of ASCII, the common text, go one unit for each byte.
        int32_t run = 0;
        while (index + run < sourceBytes && bytes[index + run] < 0x80)
            ++run;
        if (run > 0) {
            if (targetUnits != 0) {
                if (run > targetUnits - written)
                    return 0;
                for (int32_t i = 0; i < run; ++i)
                    target[written + i] = static_cast<HostChar>(bytes[index + i]);
            }
            written += run;
            index += run;
            continue;
        }
        const uint32_t codePoint = NextUtf8(bytes, sourceBytes, &index);
        const int32_t units = codePoint >= 0x10000 ? 2 : 1;
        if (targetUnits != 0) {
            if (written + units > targetUnits)
                return 0;
            if (units == 2) {
                const uint32_t offset = codePoint - 0x10000;
                target[written] = static_cast<HostChar>(0xD800 + (offset >> 10));
                target[written + 1] = static_cast<HostChar>(0xDC00 + (offset & 0x3FF));
            } else {
                target[written] = static_cast<HostChar>(codePoint);
            }
        }
        written += units;
    }
    return written;
}

} // namespace Platform
} // namespace JWT
