#include "text/utf.h"

namespace JWT {
namespace Utf {
namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The range the second byte of a sequence must fall in; it is what keeps
// out overlong forms, surrogates and code points above U+10FFFF.
void SecondByteRange(uint8_t lead, uint8_t* low, uint8_t* high)
{
    *low = 0x80;
    *high = 0xBF;
    // ED A0 80, for one, would decode to the surrogate U+D800, so after ED the second byte stops
    // at 0x9F.
    if (lead == 0xE0)
        *low = 0xA0;
    else if (lead == 0xED)
        *high = 0x9F;
    else if (lead == 0xF0)
        *low = 0x90;
    else if (lead == 0xF4)
        *high = 0x8F;
}

// Bytes of ASCII from text[index] on.
size_t AsciiRun(const uint8_t* text, size_t size, size_t index)
{
    size_t run = 0;
    while (index + run < size && text[index + run] < 0x80)
        ++run;
    return run;
}

} // namespace

size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool DecodeUtf8(const char* text, size_t size, size_t* index, uint32_t* codePoint)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    const uint8_t lead = bytes[*index];
    const size_t length = Utf8SequenceLength(lead);
    // The lead is consumed before any check, so a failure still moves the caller on by one byte at
    // least.
    ++*index;
    if (length == 1) {
        *codePoint = lead;
        return true;
    }
    if (length == 0)
        return false;

    static const uint8_t kMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t value = lead & kMask[length];
    for (size_t i = 1; i < length; ++i) {
        if (*index >= size)
            return false;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (i == 1)
            SecondByteRange(lead, &low, &high);
        const uint8_t next = bytes[*index];
        // The byte that does not fit stays unconsumed, since it may start a sequence itself: E2 82
        // 41 fails after two bytes, and 41 is then decoded as A.
        if (next < low || next > high)
            return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
        ++*index;
    }
    *codePoint = value;
    return true;
}

bool IsWellFormedUtf8(const char* text, size_t size)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t index = 0;
    while (index < size) {
        index += AsciiRun(bytes, size, index);
        uint32_t codePoint = 0;
        if (index < size && !DecodeUtf8(text, size, &index, &codePoint))
            return false;
    }
    return true;
}

bool DecodeUtf16(const HostChar* text, size_t size, size_t* index, uint32_t* codePoint)
{
    const uint32_t unit = static_cast<uint16_t>(text[*index]);
    ++*index;
    if (IsLowSurrogate(unit))
        return false;
    if (!IsHighSurrogate(unit)) {
        *codePoint = unit;
        return true;
    }
    if (*index >= size)
        return false;
    const uint32_t low = static_cast<uint16_t>(text[*index]);
    // Only the high surrogate has been consumed here, so the unit after it is decoded afresh by
    // the next call.
    if (!IsLowSurrogate(low))
        return false;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
    ++*index;
    *codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    return true;
}

size_t Utf8Size(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

size_t Utf16Size(uint32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

size_t EncodeUtf8(uint32_t codePoint, char* out)
{
    static const uint8_t kLead[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    const size_t length = Utf8Size(codePoint);
    // Filled from the last byte back, so that the bits left over are those of the lead: U+20AC
    // gives AC, then 82, then E0 | 2 = E2.
    for (size_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<char>(kLead[length] | codePoint);
    return length;
}

size_t EncodeUtf16(uint32_t codePoint, HostChar* out)
{
    if (codePoint < 0x10000) {
        out[0] = static_cast<HostChar>(codePoint);
        return 1;
    }
    // The offset fits in 20 bits, ten for each surrogate: U+1F600 leaves 0xF600, which splits into
    // 0x3D and 0x200, giving D83D DE00.
    const uint32_t offset = codePoint - 0x10000;
    out[0] = static_cast<HostChar>(0xD800 + (offset >> 10));
    out[1] = static_cast<HostChar>(0xDC00 + (offset & 0x3FF));
    return 2;
}

bool Utf16ToUtf8(const HostChar* text, size_t units, IllFormed bad, char* out, size_t room, size_t* size)
{
    size_t written = 0;
    size_t index = 0;
    while (index < units) {
        uint32_t codePoint = 0;
        if (!DecodeUtf16(text, units, &index, &codePoint)) {
            if (bad == IllFormed::Refuse)
                return false;
            codePoint = kReplacement;
        }
        const size_t length = Utf8Size(codePoint);
        if (length > SIZE_MAX - written)
            return false;
        if (out != nullptr) {
            // With out given, written never passes room, so this subtraction cannot wrap as a sum
            // might.
            if (length > room - written)
                return false;
            EncodeUtf8(codePoint, out + written);
        }
        written += length;
    }
    *size = written;
    return true;
}

bool Utf8ToUtf16(const char* text, size_t bytes, IllFormed bad, HostChar* out, size_t room, size_t* size)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    size_t written = 0;
    size_t index = 0;
    while (index < bytes) {
        // Runs of ASCII, the common text, go one unit for each byte.
        const size_t run = AsciiRun(source, bytes, index);
        if (run > 0) {
            if (out != nullptr) {
                if (run > room - written)
                    return false;
                for (size_t i = 0; i < run; ++i)
                    out[written + i] = static_cast<HostChar>(source[index + i]);
            }
            written += run;
            index += run;
            // The run may have reached the end of the text, so the loop condition must be tested
            // again before DecodeUtf8 reads a lead byte.
            continue;
        }
        uint32_t codePoint = 0;
        if (!DecodeUtf8(text, bytes, &index, &codePoint)) {
            if (bad == IllFormed::Refuse)
                return false;
            codePoint = kReplacement;
        }
        const size_t length = Utf16Size(codePoint);
        if (length > SIZE_MAX - written)
            return false;
        if (out != nullptr) {
            if (length > room - written)
                return false;
            EncodeUtf16(codePoint, out + written);
        }
        written += length;
    }
    *size = written;
    return true;
}

} // namespace Utf
} // namespace JWT
