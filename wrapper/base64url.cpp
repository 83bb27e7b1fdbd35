/*
 * Encodes bytes as unpadded base64url at the end of a string, growing it once to the exact final
 * size and then filling it in place.
 */
#include "wrapper/base64url.h"

namespace JWT {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

} // namespace

size_t Base64UrlLength(size_t length)
{
    // A rest of one byte takes two characters and a rest of two takes three: 5 bytes give 4 + 3 =
    // 7.
    return length / 3 * 4 + (length % 3 == 0 ? 0 : length % 3 + 1);
}

void AppendBase64Url(std::string& out, const void* bytes, size_t length)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    const size_t start = out.size();
    // Growing may move the string's storage, so dst is taken only afterwards, and bytes must not
    // point into out.
    out.resize(start + Base64UrlLength(length));
    char* dst = &out[start];

    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned long group = (static_cast<unsigned long>(in[i]) << 16) |
                                    (static_cast<unsigned long>(in[i + 1]) << 8) | in[i + 2];
        *dst++ = kAlphabet[(group >> 18) & 0x3F];
        *dst++ = kAlphabet[(group >> 12) & 0x3F];
        *dst++ = kAlphabet[(group >> 6) & 0x3F];
        *dst++ = kAlphabet[group & 0x3F];
    }
    const size_t rest = length - i;
    if (rest == 0)
        return;
    // Missing low bytes count as zero: a single FF gives the indexes 63 and 48, written as _w.
    unsigned long group = static_cast<unsigned long>(in[i]) << 16;
    if (rest == 2)
        group |= static_cast<unsigned long>(in[i + 1]) << 8;
    *dst++ = kAlphabet[(group >> 18) & 0x3F];
    *dst++ = kAlphabet[(group >> 12) & 0x3F];
    if (rest == 2)
        *dst++ = kAlphabet[(group >> 6) & 0x3F];
}

} // namespace JWT
