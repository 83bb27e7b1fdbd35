// The tests' own UTF-8 encoder, written apart from the module's codec so
// that a fault there cannot hide itself in what the tests expect.
#ifndef JWTGEN_TESTS_SUPPORT_UTF8_H
#define JWTGEN_TESTS_SUPPORT_UTF8_H

#include <stdint.h>

#include <string>

namespace jwtgen_test {

// Appends the UTF-8 bytes of a code point, a scalar value.
inline void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace jwtgen_test

#endif
