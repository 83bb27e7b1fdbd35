/*
 * Reads a user's time text as signed 32-bit epoch seconds, by one of three branches: the word
 * "now", a signed offset from now, or plain digits. The branches compute in 64 bits and share one
 * range check at the end, so the narrowing cast never cuts a value short. ParseDigits fails alike
 * for a stray character and for too large a number; IsDigits then tells the two apart, so the user
 * hears the right reason.
 */
#include "host/shared/time_value.h"

#include <limits>

namespace jwtgen_host {
namespace {

// Decimal digits [begin, end) as a value no larger than limit.
bool ParseDigits(const std::string& text, size_t begin, size_t end, int64_t limit, int64_t* value)
{
    if (begin == end)
        return false;
    int64_t result = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
        // Checked after each digit, so result never grows past ten times limit plus nine, far
        // inside 64 bits however long the text is.
        if (result > limit)
            return false;
    }
    *value = result;
    return true;
}

bool IsDigits(const std::string& text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return !text.empty();
}

int64_t UnitSeconds(char unit)
{
    switch (unit) {
    case 's':
        return 1;
    case 'm':
        return 60;
    case 'h':
        return 60 * 60;
    case 'd':
        return 24 * 60 * 60;
    case 'w':
        return 7 * 24 * 60 * 60;
    default:
        return 0;
    }
}

} // namespace

TimeParse ParseTimeValue(const std::string& text, int64_t now, int32_t* seconds)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    if (text == "now") {
        value = now;
    } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        size_t end = text.size();
        int64_t unit = 1;
        // "+15m" gives unit 60 and leaves "15" to parse. "+h" leaves no digits and is Malformed,
        // as is a lone "+".
        if (end > 1 && UnitSeconds(text[end - 1]) != 0) {
            unit = UnitSeconds(text[end - 1]);
            --end;
        }
        // Any count whose product leaves the 32-bit range fails below, so
        // capping the count keeps the arithmetic exact.
        int64_t count = 0;
        if (!ParseDigits(text, 1, end, kMax - kMin + 1, &count)) {
            if (!IsDigits(text.substr(1, end - 1)))
                return TimeParse::Malformed;
            count = kMax - kMin + 1;  // out of range either way
        }
        // At most 4294967296 * 604800, about 2.6e15, so the product fits.
        const int64_t offset = count * unit;
        value = text[0] == '+' ? now + offset : now - offset;
    } else if (!ParseDigits(text, 0, text.size(), kMax + 1, &value)) {
        return IsDigits(text) ? TimeParse::TooLate : TimeParse::Malformed;
    }
    if (value > kMax)
        return TimeParse::TooLate;
    if (value < kMin)
        return TimeParse::TooEarly;
    *seconds = static_cast<int32_t>(value);
    return TimeParse::Ok;
}

} // namespace jwtgen_host
