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
    if (outcome->longestToken <= kSafeToken)
        return ObjectOnly(json_loads(text, JSON_REJECT_DUPLICATES, nullptr));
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
    outcome->paddingFailed = feed.noMemory;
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
