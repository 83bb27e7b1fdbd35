#include "wrapper/payload_writer.h"

#include <locale.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

#include "text/utf.h"

namespace JWT {
namespace {

// Jansson parses at most 2048 levels; a claim set wraps them in one more.
// A deeper value cannot come from parsed text, and only a value that holds
// itself would be endless (json_dumps refuses that one).
constexpr size_t kMaxDepth = 4096;

// What the writer looks up a byte at a time. A byte that stops a run of
// plain text: the quotation mark, the reverse solidus, the control
// characters, and the lead of a multi-byte sequence (which is checked, then
// copied as it is). The letter of the escape Jansson writes as a reverse
// solidus and one letter, 0 where it writes \u00XX instead.
struct ByteTable {
    bool stop[256];
    char escapeLetter[256];
    constexpr ByteTable() : stop(), escapeLetter()
    {
        for (int c = 0; c < 256; ++c)
            stop[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
        // Each byte followed by its letter.
        constexpr char kLetters[] = "\"\"\\\\\bb\ff\nn\rr\tt";
        for (size_t i = 0; i + 1 < sizeof kLetters; i += 2)
            escapeLetter[static_cast<unsigned char>(kLetters[i])] = kLetters[i + 1];
    }
};
constexpr ByteTable kBytes;

// The escape Jansson writes for an ASCII byte that needs one, into out (room
// for 6); returns its length.
size_t EscapeOf(unsigned char c, char* out)
{
    out[0] = '\\';
    if (kBytes.escapeLetter[c] != 0) {
        out[1] = kBytes.escapeLetter[c];
        return 2;
    }
    static const char kHex[] = "0123456789ABCDEF";
    out[1] = 'u';
    out[2] = '0';
    out[3] = '0';
    out[4] = kHex[c >> 4];
    out[5] = kHex[c & 0xF];
    return 6;
}

bool NameBefore(const char* a, size_t aLength, const char* b, size_t bLength)
{
    // Names mostly differ in their first byte.
    if (aLength != 0 && bLength != 0 && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    const int order = memcmp(a, b, std::min(aLength, bLength));
    return order != 0 ? order < 0 : aLength < bLength;
}

size_t NameLength(void* iterator, const char* name)
{
#if JANSSON_VERSION_HEX >= 0x020E00
    (void)name;
    return json_object_iter_key_len(iterator);
#else
    (void)iterator;
    return strlen(name);
#endif
}

} // namespace

void CPayloadWriter::Grow(size_t more)
{
    // A claim set of a dozen claims takes about 350 bytes.
    size_t capacity = m_text.size() > 0 ? m_text.size() : 512;
    while (capacity - m_size < more) {
        if (capacity > SIZE_MAX / 2)
            throw std::bad_alloc();
        capacity *= 2;
    }
    char* grown = static_cast<char*>(realloc(m_text.get(), capacity));
    if (grown == nullptr)
        throw std::bad_alloc();
    // realloc has taken the old block.
    m_text.Release();
    m_text = COwned<char>(grown, capacity);
}

void CPayloadWriter::Put(const char* bytes, size_t length)
{
    memcpy(m_text.get() + m_size, bytes, length);
    m_size += length;
}

bool CPayloadWriter::Write(const json_t* value)
{
    // Room for a claim set of the usual size (a dozen claims, a small
    // object among them) from the first token on.
    constexpr size_t kUsualMembers = 16;
    if (m_members.capacity() < kUsualMembers)
        m_members.reserve(kUsualMembers);
    m_members.clear();
    m_size = 0;
    return WriteValue(value, 0);
}

bool CPayloadWriter::WriteValue(const json_t* value, size_t depth)
{
    if (value == nullptr || depth > kMaxDepth)
        return false;
    switch (json_typeof(value)) {
    case JSON_OBJECT:
        return WriteObject(value, depth);
    case JSON_ARRAY:
        return WriteArray(value, depth);
    case JSON_STRING:
        return WriteString(json_string_value(value), json_string_length(value));
    case JSON_INTEGER:
        WriteInteger(json_integer_value(value));
        return true;
    case JSON_REAL:
        return WriteReal(json_real_value(value));
    case JSON_TRUE:
        PutLiteral("true", 4);
        return true;
    case JSON_FALSE:
        PutLiteral("false", 5);
        return true;
    case JSON_NULL:
        PutLiteral("null", 4);
        return true;
    }
    return false;
}

bool CPayloadWriter::WriteString(const char* text, size_t length)
{
    // Room for the text as it is and its quotation marks; each escape makes
    // room for what it adds.
    Reserve(length + 2);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    Put('"');
    while (p < end) {
        const unsigned char* run = p;
        while (p < end && !kBytes.stop[*p])
            ++p;
        Put(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p == end)
            break;
        if (*p < 0x80) {
            char escape[6];
            const size_t escapeLength = EscapeOf(*p, escape);
            Reserve(escapeLength + static_cast<size_t>(end - p) + 1);
            Put(escape, escapeLength);
            ++p;
            continue;
        }
        // Jansson writes well-formed UTF-8 as it is and refuses any other. A
        // run of bytes from 0x80 up holds whole sequences exactly when it is
        // well-formed: no sequence has an ASCII byte inside.
        const unsigned char* const multiByte = p;
        while (p < end && *p >= 0x80)
            ++p;
        const size_t runLength = static_cast<size_t>(p - multiByte);
        if (!Utf::IsWellFormedUtf8(reinterpret_cast<const char*>(multiByte), runLength))
            return false;
        Put(reinterpret_cast<const char*>(multiByte), runLength);
    }
    Put('"');
    return true;
}

void CPayloadWriter::WriteInteger(json_int_t value)
{
    char digits[24];
    char* p = digits + sizeof digits;
    // Work on the magnitude as unsigned, so that the least value has one.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    PutLiteral(p, static_cast<size_t>(digits + sizeof digits - p));
}

// "%.17g", with the locale's decimal point read back as ".", ".0" added
// when there is neither point nor exponent, and the exponent's plus sign
// and leading zeros dropped: the steps Jansson takes, in its order.
bool CPayloadWriter::WriteReal(double value)
{
    char buffer[100];
    const int written = snprintf(buffer, sizeof buffer, "%.17g", value);
    if (written < 0 || static_cast<size_t>(written) >= sizeof buffer)
        return false;
    size_t length = static_cast<size_t>(written);

    const char point = localeconv()->decimal_point[0];
    if (point != '.') {
        char* at = strchr(buffer, point);
        if (at != nullptr)
            *at = '.';
    }
    if (strchr(buffer, '.') == nullptr && strchr(buffer, 'e') == nullptr) {
        if (length + 3 >= sizeof buffer)
            return false;
        buffer[length++] = '.';
        buffer[length++] = '0';
        buffer[length] = '\0';
    }
    char* start = strchr(buffer, 'e');
    if (start != nullptr) {
        ++start;
        char* digits = start + 1;
        if (*start == '-')
            ++start;
        while (*digits == '0')
            ++digits;
        if (digits != start) {
            memmove(start, digits, length - static_cast<size_t>(digits - buffer));
            length -= static_cast<size_t>(digits - start);
        }
    }
    PutLiteral(buffer, length);
    return true;
}

bool CPayloadWriter::WriteObject(const json_t* object, size_t depth)
{
    // Jansson's iterator takes a non-const object but does not change it.
    json_t* mutableObject = const_cast<json_t*>(object);
    const size_t first = m_members.size();
    for (void* it = json_object_iter(mutableObject); it != nullptr; it = json_object_iter_next(mutableObject, it)) {
        const char* name = json_object_iter_key(it);
        m_members.push_back(Member{name, NameLength(it, name), json_object_iter_value(it)});
    }
    // Names are unique, so this order is the one json_dumps sorts them into.
    std::sort(m_members.begin() + static_cast<std::ptrdiff_t>(first), m_members.end(),
              [](const Member& a, const Member& b) { return NameBefore(a.name, a.length, b.name, b.length); });

    PutLiteral("{", 1);
    bool ok = true;
    // By index: a nested object puts its members after these for a while,
    // which may move them.
    const size_t end = m_members.size();
    for (size_t i = first; ok && i < end; ++i) {
        const Member member = m_members[i];
        if (i != first)
            PutLiteral(",", 1);
        ok = WriteString(member.name, member.length);
        PutLiteral(":", 1);
        ok = ok && WriteValue(member.value, depth + 1);
    }
    m_members.resize(first);
    PutLiteral("}", 1);
    return ok;
}

bool CPayloadWriter::WriteArray(const json_t* array, size_t depth)
{
    PutLiteral("[", 1);
    const size_t count = json_array_size(array);
    for (size_t i = 0; i < count; ++i) {
        if (i != 0)
            PutLiteral(",", 1);
        if (!WriteValue(json_array_get(array, i), depth + 1))
            return false;
    }
    PutLiteral("]", 1);
    return true;
}

} // namespace JWT
