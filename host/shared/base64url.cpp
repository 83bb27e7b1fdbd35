/*
 * Decodes base64url text and, as a separate question, tells whether it is spelled the one way a
 * compact token allows. Both functions take a character's 6-bit value from SextetOf. Decoding
 * comes first, since NonCanonicalBase64Url does not refuse characters outside the alphabet.
 */
#include "host/shared/base64url.h"

#include <stdint.h>

namespace jwtgen_host {
namespace {

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

// The bits of the last character that encode no byte: 4 after two
// characters of a group, 2 after three.
int UnusedBits(size_t length)
{
    return length % 4 == 2 ? 4 : length % 4 == 3 ? 2 : 0;
}

} // namespace

bool DecodeBase64Url(const std::string& text, std::string* bytes)
{
    size_t length = text.size();
    while (length > 0 && text[length - 1] == '=' && text.size() - length < 2)
        --length;
    // A single character left over carries 6 bits, too few for a byte.
    if (length % 4 == 1)
        return false;
    std::string out;
    out.reserve(length / 4 * 3 + 2);
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        const int sextet = SextetOf(text[i]);
        if (sextet < 0)
            return false;
        // Older bits may shift out at the top, as only the low count bits still matter. For "TQ",
        // 19 and 16 make 1232 with count 12, and 1232 >> 4 gives 77, "M".
        bits = (bits << 6) | static_cast<uint32_t>(sextet);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    *bytes = std::move(out);
    return true;
}

std::string NonCanonicalBase64Url(const std::string& text)
{
    if (!text.empty() && text.back() == '=')
        return "it ends in \"=\" padding, which a compact token leaves out";
    const int unused = UnusedBits(text.size());
    // "TR" ends in 17, and 17 & 15 is 1, so it is reported although it decodes to the same byte as
    // "TQ".
    if (unused != 0 && (SextetOf(text.back()) & ((1 << unused) - 1)) != 0)
        return "its last character sets " + std::to_string(unused) + " unused low bits, which must be zero";
    return std::string();
}

} // namespace jwtgen_host
