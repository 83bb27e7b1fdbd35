#include "wrapper/claim_parse.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace JWT {
namespace {

bool IsDelimiter(char c)
{
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"' || c == ' ' ||
           c == '\t' || c == '\n' || c == '\r';
}

// The bytes of text fed to Jansson behind the padding: `["x...x",` (a
// string of padding bytes), then the text, then `]`. The padding is handed
// over a piece at a time, and errno, which nothing in a string clears, is
// looked at before each piece and before the closing quote: once a growth
// has failed the input ends there, inside the string, which fails the
// parse before the lexer could miss the quote and before it retries a
// failing growth for every byte left.
struct CPaddedFeed {
    enum Stage { Open, Padding, Close, Text, End, Done };

    const char* text;
    size_t textLength;
    size_t padding;  // bytes of padding left
    Stage stage = Open;
    size_t offset = 0;  // into the text
    bool noMemory = false;

    size_t Next(char* buffer, size_t room)
    {
        switch (stage) {
        case Open:
            stage = Padding;
            return Put(buffer, room, "[\"", 2);
        case Padding: {
            if (GrowthFailed())
                return 0;
            const size_t count = padding < room ? padding : room;
            memset(buffer, 'x', count);
            padding -= count;
            if (padding == 0)
                stage = Close;
            return count;
        }
        case Close:
            if (GrowthFailed())
                return 0;
            stage = Text;
            return Put(buffer, room, "\",", 2);
        case Text: {
            const size_t count = textLength - offset < room ? textLength - offset : room;
            memcpy(buffer, text + offset, count);
            offset += count;
            if (offset == textLength)
                stage = End;
            if (count != 0)
                return count;
            stage = Done;
            return Put(buffer, room, "]", 1);
        }
        case End:
            stage = Done;
            return Put(buffer, room, "]", 1);
        case Done:
            break;
        }
        return 0;
    }

    bool GrowthFailed()
    {
        if (errno != ENOMEM)
            return false;
        noMemory = true;
        stage = Done;
        return true;
    }

    static size_t Put(char* buffer, size_t room, const char* bytes, size_t length)
    {
        // Jansson asks for a kilobyte at a time.
        if (room < length)
            return static_cast<size_t>(-1);
        memcpy(buffer, bytes, length);
        return length;
    }
};

size_t FeedPadded(void* buffer, size_t room, void* data)
{
    return static_cast<CPaddedFeed*>(data)->Next(static_cast<char*>(buffer), room);
}

// The smallest buffer size the lexer reaches (16, doubled) that holds a
// token of longest bytes without growing; 0 when none can.
size_t CapacityFor(size_t longest)
{
    size_t capacity = kSafeToken + 1;
    while (capacity - 1 < longest) {
        if (capacity > SIZE_MAX / 4)
            return 0;
        capacity *= 2;
    }
    return capacity;
}

// The texts claims usually are, built without Jansson's lexer, which
// copies every token through a buffer and checks every byte as UTF-8 (some
// 8,500 instructions for a 40-byte object). Taken is only what this builds
// exactly as json_loads does: objects and arrays, strings of printable
// ASCII without escapes, integers of up to 18 digits, true, false and null,
// between JSON's whitespace. Anything else, every error and every duplicate
// name included, is left to json_loads, which decides: this refuses nothing
// itself.
class CPlainParse {
public:
    explicit CPlainParse(const char* text) : m_at(text) {}

    // The object text holds, or null: noMemory() tells memory running out
    // from a text left to json_loads.
    json_t* Parse()
    {
        SkipSpace();
        if (*m_at != '{')
            return nullptr;
        json_t* object = Object(1);
        SkipSpace();
        if (object != nullptr && *m_at != '\0') {
            json_decref(object);
            return nullptr;
        }
        return object;
    }
    bool noMemory() const { return m_noMemory; }

private:
    // Far below json_loads' own limit: deeper texts are left to it.
    static constexpr int kDeepest = 32;

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void SkipSpace()
    {
        while (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')
            ++m_at;
    }

    json_t* Made(json_t* value)
    {
        m_noMemory = m_noMemory || value == nullptr;
        return value;
    }

    // After the opening quote, to past the closing one.
    bool String(const char** start, size_t* length)
    {
        const char* begin = m_at;
        for (; *m_at != '"'; ++m_at) {
            const unsigned char c = static_cast<unsigned char>(*m_at);
            if (c < 0x20 || c > 0x7e || c == '\\')
                return false;
        }
        *start = begin;
        *length = static_cast<size_t>(m_at - begin);
        ++m_at;
        return true;
    }

    // A word of letters, as the lexer reads one.
    json_t* Word(const char* word, size_t length, json_t* value)
    {
        if (strncmp(m_at, word, length) != 0 || IsLetter(m_at[length]))
            return nullptr;
        m_at += length;
        return value;
    }

    json_t* Integer()
    {
        const bool negative = *m_at == '-';
        const char* digits = negative ? m_at + 1 : m_at;
        const char* end = digits;
        if (*end == '0')
            ++end;
        else
            while (IsDigit(*end))
                ++end;
        const size_t count = static_cast<size_t>(end - digits);
        if (count == 0 || count > 18 || IsDigit(*end) || *end == '.' || *end == 'e' || *end == 'E')
            return nullptr;
        json_int_t value = 0;
        for (const char* d = digits; d < end; ++d)
            value = value * 10 + (*d - '0');
        m_at = end;
        return Made(json_integer(negative ? -value : value));
    }

    json_t* Value(int depth)
    {
        switch (*m_at) {
        case '{':
            return depth < kDeepest ? Object(depth + 1) : nullptr;
        case '[':
            return depth < kDeepest ? Array(depth + 1) : nullptr;
        case '"': {
            ++m_at;
            const char* start = nullptr;
            size_t length = 0;
            return String(&start, &length) ? Made(json_stringn_nocheck(start, length)) : nullptr;
        }
        case 't':
            return Word("true", 4, json_true());
        case 'f':
            return Word("false", 5, json_false());
        case 'n':
            return Word("null", 4, json_null());
        default:
            return Integer();
        }
    }

    // After a member or an element: true and closed when close ends the
    // container, true when a comma leads to the next, false for anything
    // else.
    bool Separator(char close, bool* closed)
    {
        SkipSpace();
        *closed = *m_at == close;
        if (!*closed && *m_at != ',')
            return false;
        ++m_at;
        SkipSpace();
        return true;
    }

    // At the opening brace.
    json_t* Object(int depth)
    {
        ++m_at;
        json_t* object = Made(json_object());
        if (object == nullptr)
            return nullptr;
        SkipSpace();
        if (*m_at == '}') {
            ++m_at;
            return object;
        }
        while (*m_at == '"') {
            ++m_at;
            const char* name = nullptr;
            size_t length = 0;
            if (!String(&name, &length))
                break;
            SkipSpace();
            if (*m_at != ':')
                break;
            ++m_at;
            SkipSpace();
            if (json_object_getn(object, name, length) != nullptr)
                break;
            json_t* value = Value(depth);
            if (value == nullptr)
                break;
            if (json_object_setn_new_nocheck(object, name, length, value) != 0) {
                m_noMemory = true;
                break;
            }
            bool closed = false;
            if (!Separator('}', &closed))
                break;
            if (closed)
                return object;
        }
        json_decref(object);
        return nullptr;
    }

    // At the opening bracket.
    json_t* Array(int depth)
    {
        ++m_at;
        json_t* array = Made(json_array());
        if (array == nullptr)
            return nullptr;
        SkipSpace();
        if (*m_at == ']') {
            ++m_at;
            return array;
        }
        for (;;) {
            json_t* value = Value(depth);
            if (value == nullptr)
                break;
            if (json_array_append_new(array, value) != 0) {
                m_noMemory = true;
                break;
            }
            bool closed = false;
            if (!Separator(']', &closed))
                break;
            if (closed)
                return array;
        }
        json_decref(array);
        return nullptr;
    }

    const char* m_at;
    bool m_noMemory = false;
};

// The object of a parse, as the library takes it: anything else is refused.
json_t* ObjectOnly(json_t* parsed)
{
    if (json_is_object(parsed))
        return parsed;
    json_decref(parsed);
    return nullptr;
}

} // namespace

size_t LongestToken(const char* text, size_t length)
{
    size_t longest = 0;
    size_t i = 0;
    while (i < length) {
        const size_t start = i;
        size_t saved = 0;
        if (text[i] == '"') {
            // A string to its closing quote, escapes skipped: never shorter
            // than what the lexer reads before it ends or gives up.
            ++i;
            while (i < length && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            i = i < length ? i + 1 : length;
            saved = i - start;
        } else if (IsDelimiter(text[i])) {
            ++i;
            continue;
        } else {
            // A number, a word or stray bytes: the lexer also saves the byte
            // after one before it gives that back.
            while (i < length && !IsDelimiter(text[i]))
                ++i;
            saved = i - start + 1;
        }
        if (saved > longest)
            longest = saved;
    }
    return longest;
}

json_t* ParseClaims(const char* text, CParseOutcome* outcome)
{
    *outcome = CParseOutcome{};
    if (text == nullptr)
        return nullptr;
    const size_t length = strlen(text);
    outcome->longestToken = LongestToken(text, length);
    if (outcome->longestToken <= kSafeToken) {
        CPlainParse plain(text);
        json_t* parsed = plain.Parse();
        if (parsed != nullptr || plain.noMemory())
            return parsed;
        return ObjectOnly(json_loads(text, JSON_REJECT_DUPLICATES, nullptr));
    }
    const size_t capacity = CapacityFor(outcome->longestToken);
    if (capacity == 0)
        return nullptr;
    // The padding string and its two quotes fill the buffer but for one
    // byte, so that its closing quote needs no growth of its own.
    CPaddedFeed feed{text, length, capacity - 3};
    errno = 0;
    json_t* wrapped = json_load_callback(FeedPadded, &feed, JSON_REJECT_DUPLICATES, nullptr);
    json_t* parsed = nullptr;
    if (json_array_size(wrapped) == 2 && !feed.noMemory)
        parsed = ObjectOnly(json_incref(json_array_get(wrapped, 1)));
    json_decref(wrapped);
    return parsed;
}

bool RoomForLibraryParse(size_t longestToken)
{
    const size_t capacity = CapacityFor(longestToken);
    if (capacity == 0 || capacity > SIZE_MAX / 3)
        return false;
    // Kept in a volatile so that the compiler cannot take the pair away.
    void* volatile room = malloc(3 * capacity);
    free(room);
    return room != nullptr;
}

} // namespace JWT
