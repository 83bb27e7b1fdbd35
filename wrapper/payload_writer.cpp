#include "wrapper/payload_writer.h"

#include <locale.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace JWT {
namespace {

// Jansson parses at most 2048 levels; a claim set wraps them in one more.
// A deeper value cannot come from parsed text, and only a value that holds
// itself would be endless (json_dumps refuses that one).
constexpr size_t kMaxDepth = 4096;

// Length of the UTF-8 sequence that starts with lead, 0 if none can.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// Jansson's own test of one sequence: no overlong forms, no surrogates,
// nothing past U+10FFFF.
bool ValidSequence(const unsigned char* bytes, size_t length)
{
    uint32_t value = bytes[0] & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0u) != 0x80u)
            return false;
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return value >= least;
}

// Bytes that end a run of plain text: the quotation mark, the reverse
// solidus, the control characters, and the lead of a multi-byte sequence
// (which is checked, then copied as it is).
struct StopTable {
    bool stop[256];
    constexpr StopTable() : stop()
    {
        for (int c = 0; c < 256; ++c)
            stop[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    }
};
constexpr StopTable kStops;

void AppendEscape(std::string& out, unsigned char c)
{
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default: {
        static const char kHex[] = "0123456789ABCDEF";
        const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
        return;
    }
    }
}

bool AppendString(const char* text, size_t length, std::string& out)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    out += '"';
    while (p < end) {
        const unsigned char* run = p;
        while (p < end && !kStops.stop[*p])
            ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p == end)
            break;
        if (*p < 0x80) {
            AppendEscape(out, *p);
            ++p;
            continue;
        }
        const size_t sequence = SequenceLength(*p);
        if (sequence == 0 || sequence > static_cast<size_t>(end - p) || !ValidSequence(p, sequence))
            return false;
        out.append(reinterpret_cast<const char*>(p), sequence);
        p += sequence;
    }
    out += '"';
    return true;
}

void AppendInteger(json_int_t value, std::string& out)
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
    out.append(p, static_cast<size_t>(digits + sizeof digits - p));
}

// "%.17g", with the locale's decimal point read back as ".", ".0" added
// when there is neither point nor exponent, and the exponent's plus sign
// and leading zeros dropped: the steps Jansson takes, in its order.
bool AppendReal(double value, std::string& out)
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
    out.append(buffer, length);
    return true;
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

bool CPayloadWriter::Append(const json_t* value, std::string& out)
{
    // Room for a claim set of the usual size from the first token on.
    constexpr size_t kUsualMembers = 32;
    constexpr size_t kUsualText = 1024;
    if (m_members.capacity() < kUsualMembers)
        m_members.reserve(kUsualMembers);
    if (out.capacity() < kUsualText)
        out.reserve(kUsualText);
    m_members.clear();
    return AppendValue(value, out, 0);
}

bool CPayloadWriter::AppendValue(const json_t* value, std::string& out, size_t depth)
{
    if (value == nullptr || depth > kMaxDepth)
        return false;
    switch (json_typeof(value)) {
    case JSON_OBJECT:
        return AppendObject(value, out, depth);
    case JSON_ARRAY:
        return AppendArray(value, out, depth);
    case JSON_STRING:
        return AppendString(json_string_value(value), json_string_length(value), out);
    case JSON_INTEGER:
        AppendInteger(json_integer_value(value), out);
        return true;
    case JSON_REAL:
        return AppendReal(json_real_value(value), out);
    case JSON_TRUE:
        out += "true";
        return true;
    case JSON_FALSE:
        out += "false";
        return true;
    case JSON_NULL:
        out += "null";
        return true;
    }
    return false;
}

bool CPayloadWriter::AppendObject(const json_t* object, std::string& out, size_t depth)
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
              [](const Member& a, const Member& b) {
                  const int order = memcmp(a.name, b.name, std::min(a.length, b.length));
                  return order != 0 ? order < 0 : a.length < b.length;
              });

    out += '{';
    bool ok = true;
    // By index: a nested object puts its members after these for a while,
    // which may move them.
    const size_t end = m_members.size();
    for (size_t i = first; ok && i < end; ++i) {
        if (i != first)
            out += ',';
        const Member member = m_members[i];
        ok = AppendString(member.name, member.length, out);
        out += ':';
        ok = ok && AppendValue(member.value, out, depth + 1);
    }
    m_members.resize(first);
    out += '}';
    return ok;
}

bool CPayloadWriter::AppendArray(const json_t* array, std::string& out, size_t depth)
{
    out += '[';
    const size_t count = json_array_size(array);
    for (size_t i = 0; i < count; ++i) {
        if (i != 0)
            out += ',';
        if (!AppendValue(json_array_get(array, i), out, depth + 1))
            return false;
    }
    out += ']';
    return true;
}

} // namespace JWT
