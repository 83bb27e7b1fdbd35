// The guard's reading of a text as the unfixed lexer will meet it: its
// longest token, the parse behind padding, the names the library could
// store under another, and the room a parse of it takes.
#include "wrapper/unfixed_jansson_guard.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text/owned.h"

namespace JWT {
namespace UnfixedJansson {
namespace {

bool IsDelimiter(char c)
{
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"' || c == ' ' ||
           c == '\t' || c == '\n' || c == '\r';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the string whose opening quote is at text[start]: past its
// closing quote, escapes skipped, or length.
size_t StringEnd(const char* text, size_t length, size_t start)
{
    size_t i = start + 1;
    while (i < length && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    return i < length ? i + 1 : length;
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

// The text fed to Jansson with a member of padding first in its object:
// `{"x...x":0,` and the rest of the text after its opening brace. The
// padding's name is longer than any name of the text, so that it can
// repeat none, and it adds no level of nesting. It is handed over a piece
// at a time, and errno, which nothing in a string clears, is looked at
// before each piece and before the closing quote: once a growth has failed
// the input ends there, inside the string, which fails the parse before the
// lexer could miss the quote and before it retries a failing growth for
// every byte left.
struct CPaddedFeed {
    const char* text;
    size_t length;
    size_t brace;    // past the opening brace
    size_t padding;  // bytes of the padding's name
    bool comma;      // the object has members of its own
    int segment = 0;
    size_t offset = 0;
    bool noMemory = false;

    size_t Next(char* buffer, size_t room)
    {
        for (;;) {
            const char* bytes = nullptr;
            size_t size = 0;
            bool watched = false;
            switch (segment) {
            case 0:
                bytes = text;
                size = brace;
                break;
            case 1:
                bytes = "\"";
                size = 1;
                break;
            case 2:
                size = padding;
                watched = true;
                break;
            case 3:
                bytes = comma ? "\":0," : "\":0";
                size = comma ? 4 : 3;
                watched = true;
                break;
            case 4:
                bytes = text + brace;
                size = length - brace;
                break;
            default:
                return 0;
            }
            if (watched && errno == ENOMEM) {
                noMemory = true;
                segment = 5;
                return 0;
            }
            if (offset == size) {
                ++segment;
                offset = 0;
                continue;
            }
            const size_t count = size - offset < room ? size - offset : room;
            if (bytes != nullptr)
                memcpy(buffer, bytes + offset, count);
            else
                memset(buffer, 'x', count);
            offset += count;
            return count;
        }
    }
};

size_t FeedPadded(void* buffer, size_t room, void* data)
{
    return static_cast<CPaddedFeed*>(data)->Next(static_cast<char*>(buffer), room);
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
            // Never shorter than what the lexer reads before it ends or
            // gives up.
            i = StringEnd(text, length, i);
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

bool ParseAtRisk(const char* text) { return ParseAtRisk(LongestToken(text, strlen(text))); }

json_t* ParsePadded(const char* text)
{
    const size_t length = strlen(text);
    size_t brace = 0;
    while (IsSpace(text[brace]))
        ++brace;
    // Only an object is taken.
    if (text[brace] != '{')
        return nullptr;
    ++brace;
    size_t next = brace;
    while (IsSpace(text[next]))
        ++next;
    // One byte more than the longest token, so that the padding's name is
    // longer than every name; its two quotes then fill the buffer but for
    // one byte, and its closing quote needs no growth of its own.
    const size_t capacity = CapacityFor(LongestToken(text, length) + 1);
    if (capacity == 0)
        return nullptr;
    CPaddedFeed feed{text, length, brace, capacity - 3, text[next] != '}'};
    COwned<char> padding(static_cast<char*>(malloc(feed.padding + 1)), feed.padding + 1);
    if (padding.get() == nullptr)
        return nullptr;
    memset(padding.get(), 'x', feed.padding);
    padding.get()[feed.padding] = '\0';
    errno = 0;
    json_t* parsed = json_load_callback(FeedPadded, &feed, JSON_REJECT_DUPLICATES, nullptr);
    if (parsed == nullptr || feed.noMemory || json_object_del(parsed, padding.get()) != 0) {
        json_decref(parsed);
        return nullptr;
    }
    return parsed;
}

// Whether a name at the top of the object text holds is long enough that
// the library could store it under another name, or is empty (the library
// reads and removes that one only with the whole set).
bool NamesAtRisk(const char* text)
{
    const size_t length = strlen(text);
    size_t depth = 0;
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = StringEnd(text, length, i);
            const size_t saved = end - i;
            size_t after = end;
            while (after < length && IsSpace(text[after]))
                ++after;
            if (depth == 1 && after < length && text[after] == ':' && (saved > kSafeToken || saved == 2))
                return true;
            i = end;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
        ++i;
    }
    return false;
}

// Whether room for the library's own parse of a text with this longest
// token can be had now: its lexer takes up to twice the token while it
// grows, and the value once more. Asked for and given back at once.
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

} // namespace UnfixedJansson
} // namespace JWT
