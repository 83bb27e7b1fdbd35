// Times for "exp", "nbf" and "iat" as a user writes them: epoch seconds,
// "now", or now plus or minus an offset ("+90", "+30s", "+15m", "+1h",
// "+7d", "+2w", "-5m"). The module takes signed 32-bit seconds, so a time
// past 2038-01-19T03:14:07Z is refused here rather than cut short there.
#ifndef JWTGEN_HOST_TIME_VALUE_H
#define JWTGEN_HOST_TIME_VALUE_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

enum class TimeParse {
    Ok,
    Malformed,   // not a time in any form above
    TooLate,     // after 2038-01-19T03:14:07Z
    TooEarly,    // before 1901-12-13T20:45:52Z
};

// *seconds receives the time that text names, relative forms counted from
// now; written only for TimeParse::Ok.
TimeParse ParseTimeValue(const std::string& text, int64_t now, int32_t* seconds);

} // namespace jwtgen_host

#endif
