/*
 * Converts between UTF-8 and the host's UTF-16 units. Towards the host, text is decoded twice by
 * the same NextCodePoint: MeasureUtf8 validates it and counts the units, then DecodeInto fills a
 * buffer of that size. Ill-formed UTF-8 is refused, while the way back replaces a lone surrogate
 * and goes on.
 */
#include "host/host_text.h"

#include <stdint.h>

namespace jwtgen_host {
namespace {

// Decodes the sequence at bytes[*index], advancing *index past it; false
// for an ill-formed sequence.
bool NextCodePoint(const unsigned char* bytes, size_t size, size_t* index, uint32_t* codePoint)
{
    // The caller must ensure *index < size. On failure neither *index nor *codePoint changes.
    const unsigned char lead = bytes[*index];
    size_t length = 0;
    uint32_t value = 0;
    uint32_t lowest = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        ++*index;
        return true;
    }
    // C0 and C1 could only begin overlong forms, and F5 and above would pass 0x10FFFF, so those
    // leads are refused, as is a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return false;
    }
    if (size - *index < length)
        return false;
    // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = bytes[*index + i];
        if ((next & 0xC0u) != 0x80u)
            return false;
        value = (value << 6) | (next & 0x3Fu);
    }
    // The lowest value for the length rejects overlong forms: E0 80 80 gives 0, below 0x800.
    // Surrogates are no characters in UTF-8.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *codePoint = value;
    *index += length;
    return true;
}

// Writes the UTF-16 form of well-formed UTF-8 to out, which has room for it.
void DecodeInto(const char* bytes, size_t size, HostChar* out)
{
    const unsigned char* source = reinterpret_cast<const unsigned char*>(bytes);
    size_t index = 0;
    size_t unit = 0;
    uint32_t codePoint = 0;
    while (index < size && NextCodePoint(source, size, &index, &codePoint)) {
        if (codePoint >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            codePoint -= 0x10000;
            out[unit++] = static_cast<HostChar>(0xD800 + (codePoint >> 10));
            out[unit++] = static_cast<HostChar>(0xDC00 + (codePoint & 0x3FF));
        } else {
            out[unit++] = static_cast<HostChar>(codePoint);
        }
    }
}

// Expects a code point that is no surrogate, since it checks nothing; HostToUtf8 replaces those
// first.
void AppendUtf8(uint32_t codePoint, std::string* out)
{
    if (codePoint < 0x80) {
        out->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

bool MeasureUtf8(const char* bytes, size_t size, size_t* units)
{
    const unsigned char* source = reinterpret_cast<const unsigned char*>(bytes);
    size_t index = 0;
    size_t count = 0;
    uint32_t codePoint = 0;
    while (index < size) {
        if (!NextCodePoint(source, size, &index, &codePoint))
            return false;
        // A code point from 0x10000 up takes a surrogate pair. This count must match what
        // DecodeInto writes, since it sizes the buffer.
        count += codePoint >= 0x10000 ? 2 : 1;
    }
    *units = count;
    return true;
}

// The text is measured first, so ill-formed input leaves *host unchanged.
bool Utf8ToHost(const std::string& utf8, HostString* host)
{
    size_t units = 0;
    if (!MeasureUtf8(utf8.data(), utf8.size(), &units))
        return false;
    host->assign(units, HostChar(0));
    // For empty text this is the address of the string's terminator, and DecodeInto writes
    // nothing.
    DecodeInto(utf8.data(), utf8.size(), &(*host)[0]);
    return true;
}

// False means either ill-formed text or no memory; the result does not tell which. The buffer
// holds exactly the units, with no terminator added.
bool Utf8ToSecretHost(const char* bytes, size_t size, SecretBuffer<HostChar>* host)
{
    size_t units = 0;
    if (!MeasureUtf8(bytes, size, &units))
        return false;
    if (!host->Resize(units))
        return false;
    DecodeInto(bytes, size, host->data());
    return true;
}

std::string HostToUtf8(const HostChar* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (size_t i = 0; text[i] != 0; ++i) {
        uint32_t unit = static_cast<uint16_t>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The next unit exists because text[i] is not the terminator. If it is the terminator,
            // it fails the range test below.
            const uint32_t low = static_cast<uint16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i skips
                // the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                // Just the lone high half is replaced; the unit after it is converted in the next
                // round.
                unit = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        AppendUtf8(unit, &out);
    }
    return out;
}

} // namespace jwtgen_host
