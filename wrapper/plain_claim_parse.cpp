#include "wrapper/plain_claim_parse.h"

#include <string.h>

namespace JWT {
namespace {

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
        json_t* object = Container<&CPlainParse::Member>(json_object(), '}', 1);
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

    // Whether a value went into its container (a status of 0); where it did
    // not, Jansson has released the value.
    bool Taken(int status)
    {
        m_noMemory = m_noMemory || status != 0;
        return status == 0;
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
            return depth < kDeepest ? Container<&CPlainParse::Member>(json_object(), '}', depth + 1) : nullptr;
        case '[':
            return depth < kDeepest ? Container<&CPlainParse::Element>(json_array(), ']', depth + 1) : nullptr;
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

    // One member of an object: its name, the colon and its value.
    bool Member(json_t* object, int depth)
    {
        if (*m_at != '"')
            return false;
        ++m_at;
        const char* name = nullptr;
        size_t length = 0;
        if (!String(&name, &length))
            return false;
        SkipSpace();
        if (*m_at != ':')
            return false;
        ++m_at;
        SkipSpace();
        if (json_object_getn(object, name, length) != nullptr)
            return false;
        json_t* value = Value(depth);
        if (value == nullptr)
            return false;
        return Taken(json_object_setn_new_nocheck(object, name, length, value));
    }

    // One element of an array.
    bool Element(json_t* array, int depth)
    {
        json_t* value = Value(depth);
        if (value == nullptr)
            return false;
        return Taken(json_array_append_new(array, value));
    }

    // At the opening brace of an object or bracket of an array, made as
    // container: each member or element is taken by Add, up to close.
    template <bool (CPlainParse::*Add)(json_t*, int)>
    json_t* Container(json_t* container, char close, int depth)
    {
        ++m_at;
        if (Made(container) == nullptr)
            return nullptr;
        SkipSpace();
        if (*m_at == close) {
            ++m_at;
            return container;
        }
        for (;;) {
            bool closed = false;
            if (!(this->*Add)(container, depth) || !Separator(close, &closed))
                break;
            if (closed)
                return container;
        }
        json_decref(container);
        return nullptr;
    }

    const char* m_at;
    bool m_noMemory = false;
};

} // namespace

json_t* ParsePlainClaims(const char* text, bool* noMemory)
{
    CPlainParse plain(text);
    json_t* parsed = plain.Parse();
    *noMemory = plain.noMemory();
    return parsed;
}

} // namespace JWT
