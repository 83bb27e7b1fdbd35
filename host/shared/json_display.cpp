/*
 * Re-indents JSON text by walking its characters with Printer, while Jansson decodes and rewrites
 * the strings and reals met on the way. DisplayJson starts at Value, which hands objects and
 * arrays to Container, which calls Value again for each member or element. They share m_at, the
 * position in the input, and append to the display's text. Integers are copied as written, whereas
 * reals go through ShortestReal. When a value cannot be read, the walk stops with false and the
 * display may be left partly filled.
 */
#include "host/shared/json_display.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <set>

namespace jwtgen_host {
namespace {

// Every double has a form of at most 17 significant digits that reads back.
constexpr int kMaxRealDigits = 17;

// json_dumps's form of a real at digits significant digits; Jansson, not
// printf, so that the decimal point is a point in every locale.
std::string RealAt(double value, int digits)
{
    JsonValue real(json_real(value));
    if (!real)
        throw std::bad_alloc();
    return DumpJson(real.get(), JSON_REAL_PRECISION(digits));
}

bool ReadsBackAs(const std::string& text, double value)
{
    // JSON_DECODE_ANY is needed because a bare number is neither an object nor an array.
    JsonValue read(json_loads(text.c_str(), JSON_DECODE_ANY, nullptr));
    return read && json_is_real(read.get()) && json_real_value(read.get()) == value;
}

class Printer {
public:
    Printer(const char* text, size_t size, JsonDisplay* display)
        : m_text(text), m_size(size), m_display(display) {}

    bool Value(int depth);
    // Jansson ends its input at a NUL byte as at the end of the buffer.
    bool AtEnd()
    {
        SkipSpace();
        return m_at == m_size || m_text[m_at] == '\0';
    }

private:
    void SkipSpace()
    {
        while (m_at < m_size && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r'
                   || m_text[m_at] == '\n'))
            ++m_at;
    }
    bool Take(char c)
    {
        SkipSpace();
        if (m_at < m_size && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool String(std::string* shown);
    bool Number(std::string* shown);
    bool Container(int depth, bool object);
    void NewLine(int depth)
    {
        m_display->text += '\n';
        m_display->text.append(static_cast<size_t>(depth) * 2, ' ');
    }

    const char* m_text;
    size_t m_size;
    size_t m_at = 0;
    JsonDisplay* m_display;
};

bool Printer::String(std::string* shown)
{
    SkipSpace();
    const size_t start = m_at;
    if (m_at >= m_size || m_text[m_at] != '"')
        return false;
    // The character after a backslash is skipped, so an escaped quote does not end the string.
    for (++m_at; m_at < m_size && m_text[m_at] != '"'; ++m_at) {
        if (m_text[m_at] == '\\')
            ++m_at;
    }
    if (m_at >= m_size)
        return false;
    ++m_at;
    JsonValue value(json_loadb(m_text + start, m_at - start, JSON_DECODE_ANY | JSON_ALLOW_NUL, nullptr));
    if (!value || !json_is_string(value.get()))
        return false;
    *shown = DumpJson(value.get(), 0);
    return true;
}

bool Printer::Number(std::string* shown)
{
    const size_t start = m_at;
    bool real = false;
    // strchr also finds the terminating NUL of its list, so a NUL byte has to be ruled out first
    // or it would count as part of the number.
    while (m_at < m_size && m_text[m_at] != '\0' && strchr("+-0123456789.eE", m_text[m_at]) != nullptr) {
        real = real || m_text[m_at] == '.' || m_text[m_at] == 'e' || m_text[m_at] == 'E';
        ++m_at;
    }
    if (m_at == start)
        return false;
    const std::string written(m_text + start, m_at - start);
    // Without a point or exponent the digits are never converted, so
    // 123456789012345678901234567890 keeps every digit.
    if (!real) {
        *shown = written;
        return true;
    }
    JsonValue value(json_loadb(written.data(), written.size(), JSON_DECODE_ANY, nullptr));
    if (!value || !json_is_real(value.get()))
        return false;
    *shown = ShortestReal(json_real_value(value.get()));
    return true;
}

// An object's members or an array's elements, after the opening bracket.
bool Printer::Container(int depth, bool object)
{
    const char close = object ? '}' : ']';
    m_display->text += object ? '{' : '[';
    // An empty object or array stays on one line, as {} or [].
    if (Take(close)) {
        m_display->text += close;
        return true;
    }
    std::set<std::string> names;
    do {
        NewLine(depth + 1);
        std::string name;
        if (object) {
            if (!String(&name) || !Take(':'))
                return false;
            if (!names.insert(name).second)
                m_display->duplicates.push_back(name);
            m_display->text += name + ": ";
        }
        SkipSpace();
        // The first character is looked at now because Value moves m_at past it.
        const bool number = m_at < m_size && (m_text[m_at] == '-' || (m_text[m_at] >= '0' && m_text[m_at] <= '9'));
        const size_t shownFrom = m_display->text.size();
        if (!Value(depth + 1))
            return false;
        // The substr drops the quotes that DumpJson put around the name; escapes inside it remain.
        // shownFrom marks where the value's text began, so only the number is copied.
        if (object && depth == 0 && number)
            m_display->topNumbers.emplace_back(name.substr(1, name.size() - 2), m_display->text.substr(shownFrom));
        if (!Take(','))
            break;
        m_display->text += ',';
    } while (true);
    if (!Take(close))
        return false;
    NewLine(depth);
    m_display->text += close;
    return true;
}

bool Printer::Value(int depth)
{
    SkipSpace();
    if (m_at >= m_size)
        return false;
    const char c = m_text[m_at];
    if (c == '{' || c == '[') {
        ++m_at;
        // The recursion has no limit of its own and relies on the nesting that Jansson accepted.
        return Container(depth, c == '{');
    }
    std::string shown;
    if (c == '"') {
        if (!String(&shown))
            return false;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!Number(&shown))
            return false;
    } else {
        for (const char* literal : {"true", "false", "null"}) {
            const size_t length = strlen(literal);
            if (m_size - m_at >= length && memcmp(m_text + m_at, literal, length) == 0) {
                shown = literal;
                m_at += length;
                break;
            }
        }
        // No literal matched, so the character starts no JSON value.
        if (shown.empty())
            return false;
    }
    m_display->text += shown;
    return true;
}

} // namespace

std::string DumpJson(const json_t* value, size_t flags)
{
    // Without JSON_ENCODE_ANY, json_dumps refuses a bare string or number.
    char* text = json_dumps(value, flags | JSON_ENCODE_ANY);
    if (text == nullptr)
        throw std::bad_alloc();
    std::string out(text);
    // json_dumps returns an allocated string that the caller must free, hence the copy first.
    free(text);
    return out;
}

std::string ShortestReal(double value)
{
    // The 17-digit form is the fallback when none of the shorter ones, tried from 1 digit up,
    // reads back as the same double.
    std::string shortest = RealAt(value, kMaxRealDigits);
    int digits = 1;
    for (; digits < kMaxRealDigits; ++digits) {
        const std::string candidate = RealAt(value, digits);
        if (ReadsBackAs(candidate, value)) {
            shortest = candidate;
            break;
        }
    }
    // Where json_dumps would write the digits out in full, so does this:
    // 1500000000.0 rather than 1.5e+09.
    const size_t e = shortest.find('e');
    if (e != std::string::npos && shortest[e + 1] != '-') {
        const int exponent = atoi(shortest.c_str() + e + (shortest[e + 1] == '+' ? 2 : 1));
        // A precision of exponent + 1 covers each digit before the point, which keeps json_dumps
        // from using an exponent. 1500000000 is found at 2 digits with exponent 9, so it is
        // written again at 10. An exponent of 17 or more keeps its short form.
        if (exponent < kMaxRealDigits && exponent + 1 > digits)
            shortest = RealAt(value, exponent + 1);
    }
    return shortest;
}

bool DisplayJson(const char* text, size_t size, int depth, JsonDisplay* display)
{
    *display = JsonDisplay();
    Printer printer(text, size, display);
    // AtEnd makes text after the value a failure, apart from white space or anything behind a NUL
    // byte.
    return printer.Value(depth) && printer.AtEnd();
}

} // namespace jwtgen_host
