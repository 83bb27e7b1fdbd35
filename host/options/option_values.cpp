/*
 * Takes single arguments and their values apart, without knowing the options. OptionName splits an
 * argument and may already find the value in it; TakeValue then keeps that value or fetches the
 * next argument, which LooksLikeOption must not hold for an option. The functions that parse a
 * number, a boolean or an assignment return false on bad text and write their results only on
 * success.
 */
#include "host/options/option_values.h"

#include <string.h>

#include <limits>

#include "text/utf.h"

namespace jwtgen_host {

bool LooksLikeOption(const char* argument)
{
    if (argument[0] != '-' || argument[1] == '\0')
        return false;
    // No option begins with three dashes, and a PEM text ("-----BEGIN")
    // given as a value does: it is the value.
    if (argument[1] == '-' && argument[2] == '-')
        return false;
    // After one dash a digit means a value; any other character makes an option, and so does --
    // alone.
    return argument[1] == '-' || !(argument[1] >= '0' && argument[1] <= '9');
}

std::string OptionName(const char* argument, const char** value)
{
    *value = nullptr;
    if (strncmp(argument, "--", 2) == 0) {
        // --sub= leaves *value at an empty string, not null, so it counts as a value given.
        const char* equals = strchr(argument, '=');
        if (equals == nullptr)
            return argument;
        *value = equals + 1;
        return std::string(argument, equals);
    }
    // Reading index 2 needs an argument of at least two characters, so a lone - must not get here.
    if (argument[2] != '\0')
        *value = argument + 2;
    return std::string(argument, 2);
}

bool ParseInt32(const std::string& text, int32_t* value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    // The negative side reaches one further: -2147483648 is taken, 2147483648 refused. In 64 bits
    // the negation cannot overflow.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checked after each digit, so magnitude stays far below the 64-bit limit however long the
        // text is.
        if (magnitude > limit)
            return false;
    }
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool ParseBoolean(const std::string& text, int32_t* value)
{
    std::string lower;
    for (const char c : text)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower != "true" && lower != "false")
        return false;
    *value = lower == "true" ? 1 : 0;
    return true;
}

bool SplitAssignment(const std::string& text, std::string* name, std::string* value)
{
    // a=b=c gives a and b=c; =x gives an empty name and still returns true.
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    *name = text.substr(0, equals);
    *value = text.substr(equals + 1);
    return true;
}

bool IsUtf8(const std::string& text) { return JWT::Utf::IsWellFormedUtf8(text.data(), text.size()); }

// Takes the value of an option that needs one: after "=", or the next
// argument unless that is an option itself.
bool TakeValue(int argc, char** argv, int* i, const std::string& option, const char** value, std::string* error)
{
    if (*value != nullptr)
        return true;
    if (*i + 1 >= argc) {
        *error = option + " needs a value; see jwtgen --help";
        return false;
    }
    // The form advised depends on the option: -PVALUE for a two-character name, --sub=VALUE for a
    // long one.
    if (LooksLikeOption(argv[*i + 1])) {
        // The next argument is not quoted: it may be --secret=TEXT.
        *error = option + " needs a value, but the argument after it begins with -, so it is not taken as "
            "one; give the value, or write " + option + (option.size() == 2 ? "VALUE" : "=VALUE")
            + " for a value that begins with -";
        return false;
    }
    *value = argv[++*i];
    return true;
}

} // namespace jwtgen_host
