// A Jansson value grown from a stream of bytes, for comparing a writer with
// json_dumps: objects and arrays nested a few levels, reals of every
// magnitude (any bit pattern Jansson takes), integers at the 64-bit limits,
// text with every escape, control characters, NUL, non-ASCII and astral
// characters, and names that differ in one byte, in their length only, or
// are empty. Every string is valid UTF-8, as Jansson keeps them.
#ifndef JWTGEN_TESTS_SUPPORT_JSON_FROM_BYTES_H
#define JWTGEN_TESTS_SUPPORT_JSON_FROM_BYTES_H

#include <float.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <limits>
#include <string>

#include <jansson.h>

#include "support/utf8.h"

namespace jwtgen_test {

// A cursor over bytes it doesn't own, which must outlive it. The same bytes give the same value,
// and a second Object or Value call goes on where the first stopped. Each result is a new
// reference that the caller releases.
class JsonFromBytes {
public:
    JsonFromBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // A new object (the shape of a claim set); never null.
    json_t* Object() { return MakeObject(0); }
    // A new value of any kind; never null.
    json_t* Value() { return MakeValue(0); }

private:
    // Limits nesting, and with it the recursion between MakeValue and MakeObject.
    static constexpr size_t kMaxDepth = 5;
    static constexpr size_t kMaxMembers = 12;

    // Gives zeros once the bytes run out, so a value begun near the end can still be completed.
    uint8_t Byte()
    {
        if (m_at >= m_size)
            return 0;
        return m_data[m_at++];
    }
    bool Done() const { return m_at >= m_size; }

    // The first byte read becomes the most significant; if the stream ends midway, the remaining
    // low bytes are zero.
    uint64_t Bits64()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | Byte();
        return bits;
    }

    // Text: each byte pair picks a character from a class.
    std::string Text()
    {
        // The last piece is a backslash followed by the five characters u0041, not an escape for
        // A, so a writer has to escape that backslash.
        static const char* const kPieces[] = {"\"", "\\", "/", "\b", "\f", "\n", "\r", "\t", "\x7f", "\x1f",
                                              "\x01", "sub", "a", "aa", "b", "\xc3\xa9", "\xe2\x82\xac",
                                              "\xf0\x9f\x98\x80", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf", "\\u0041"};
        std::string out;
        // Counts pieces rather than bytes, at most 23, and the text may end sooner with the
        // stream.
        const size_t length = Byte() % 24;
        for (size_t i = 0; i < length && !Done(); ++i) {
            const uint8_t kind = Byte();
            const uint8_t v = Byte();
            // Kinds 5, 6 and 7 share the default, so three in eight pieces come from the ASCII
            // range.
            switch (kind % 8) {
            case 0:
                out += kPieces[v % (sizeof kPieces / sizeof kPieces[0])];
                break;
            case 1:
                AppendUtf8(out, v % 0x20);  // control characters, NUL among them
                break;
            case 2:
                // The largest v, 255, gives 0x80 + 1785 = 0x779, still below 0x800 where three
                // bytes begin.
                AppendUtf8(out, 0x80 + v * 7u);  // two bytes
                break;
            case 3: {
                uint32_t c = 0x800 + (static_cast<uint32_t>(v) << 8 | Byte());
                // Surrogates have no valid UTF-8 form, so they move up to 0xE000..0xE7FF. With v
                // 0xD0 and a next byte of 0, c is 0xD800 and becomes 0xE000.
                if (c >= 0xD800 && c <= 0xDFFF)
                    c += 0x800;
                AppendUtf8(out, c);
                break;
            }
            case 4:
                // The largest result is 0x10FFF0, within Unicode's limit of 0x10FFFF.
                AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(v) << 12) | (Byte() << 4)) % 0x100000);
                break;
            default:
                AppendUtf8(out, 0x20 + v % 0x60);  // printable ASCII
                break;
            }
        }
        return out;
    }

    // An even pick takes a listed value, 4 giving index 2 and so 0.1; an odd one takes the next
    // eight bytes as the bit pattern of a double.
    json_t* MakeReal()
    {
        static const double kReals[] = {0.0,
                                        -0.0,
                                        0.1,
                                        1.0,
                                        -1.5,
                                        1e16,
                                        1e17,
                                        123456789012345678.0,
                                        1e21,
                                        1e22,
                                        1e-5,
                                        1e-7,
                                        5e-324,
                                        DBL_MIN,
                                        DBL_MAX,
                                        -DBL_MAX,
                                        9007199254740993.0,
                                        0.30000000000000004,
                                        1e100,
                                        1e-100,
                                        2.5e-308};
        const uint8_t pick = Byte();
        double value;
        if (pick % 2 == 0) {
            value = kReals[(pick / 2) % (sizeof kReals / sizeof kReals[0])];
        } else {
            const uint64_t bits = Bits64();
            memcpy(&value, &bits, sizeof value);
        }
        json_t* real = json_real(value);  // Jansson refuses NaN and infinities
        // Reached only with an odd pick, since the listed values are all finite; the quotient is
        // finite too, 3 giving 3/7.
        return real != nullptr ? real : json_real(static_cast<double>(pick) / 7.0);
    }

    // Chooses as MakeReal does: pick 18 gives index 9, the largest json_int_t, while an odd pick
    // uses 64 raw bits, negative when the top one is set.
    json_t* MakeInteger()
    {
        static const json_int_t kIntegers[] = {0,
                                               1,
                                               -1,
                                               42,
                                               INT32_MAX,
                                               INT32_MIN,
                                               static_cast<json_int_t>(INT32_MAX) + 1,
                                               4294967295LL,
                                               4294967296LL + 5,
                                               std::numeric_limits<json_int_t>::max(),
                                               std::numeric_limits<json_int_t>::min(),
                                               std::numeric_limits<json_int_t>::min() + 1,
                                               1000000000000000000LL,
                                               -999999999999999999LL};
        const uint8_t pick = Byte();
        if (pick % 2 == 0)
            return json_integer(kIntegers[(pick / 2) % (sizeof kIntegers / sizeof kIntegers[0])]);
        return json_integer(static_cast<json_int_t>(Bits64()));
    }

    json_t* MakeValue(size_t depth)
    {
        // Text has two of the nine kinds. Past the end of the stream the kind is 0, which gives an
        // empty object, or null at the depth limit, so growth stops by itself.
        const uint8_t kind = Byte() % 9;
        switch (kind) {
        case 0:
            if (depth < kMaxDepth)
                return MakeObject(depth + 1);
            return json_null();
        case 1: {
            json_t* array = json_array();
            // At the depth limit the array stays empty; below it there are at most five elements.
            // The append takes over the reference to each one.
            if (depth < kMaxDepth) {
                const size_t count = Byte() % 6;
                for (size_t i = 0; i < count && !Done(); ++i)
                    json_array_append_new(array, MakeValue(depth + 1));
            }
            return array;
        }
        case 2:
        case 3: {
            const std::string text = Text();
            // The length is passed because the text may hold NUL, which would end a C string
            // early.
            json_t* string = json_stringn(text.data(), text.size());
            return string != nullptr ? string : json_string("");
        }
        case 4:
            return MakeInteger();
        case 5:
            return MakeReal();
        case 6:
            return json_true();
        case 7:
            return json_false();
        default:
            return json_null();
        }
    }

    // Passes its own depth on unchanged, because MakeValue adds one when it nests. A repeated name
    // replaces the earlier member, so the object may hold fewer than count members.
    json_t* MakeObject(size_t depth)
    {
        json_t* object = json_object();
        const size_t count = Byte() % (kMaxMembers + 1);
        std::string last;
        for (size_t i = 0; i < count && !Done(); ++i) {
            // Often a name next to the last one: a byte more, a byte less,
            // or one byte changed, so that the order is decided late.
            std::string name;
            switch (Byte() % 4) {
            case 0:
                // Staying below 0x80 adds one whole ASCII character: "a" and 0x62 give "ab".
                name = last + static_cast<char>(Byte() % 0x80);
                break;
            case 1:
                // Cuts a byte, not a character: "\xc3\xa9" leaves a lone 0xC3. Jansson refuses a
                // name that isn't valid UTF-8 and releases the value, so that member is left out.
                name = last.empty() ? std::string() : last.substr(0, last.size() - 1);
                break;
            case 2:
                name = last;
                if (!name.empty())
                    name.back() = static_cast<char>(Byte() % 0x80);
                break;
            default:
                name = Text();
                break;
            }
            // Kept even if the name is refused below, so the next name may build on it.
            last = name;
#if JANSSON_VERSION_HEX >= 0x020E00
            json_object_setn_new(object, name.data(), name.size(), MakeValue(depth));
#else
            // This call takes a C string, so a name ends at its first NUL, and two names that
            // differ only after it become one member.
            json_object_set_new(object, name.c_str(), MakeValue(depth));
#endif
        }
        return object;
    }

    const uint8_t* m_data;
    size_t m_size;
    // Index of the next byte to read; it never passes m_size.
    size_t m_at = 0;
};

} // namespace jwtgen_test

#endif
