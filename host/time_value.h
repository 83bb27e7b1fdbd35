// Times for "exp", "nbf" and "iat" as a user writes them: epoch seconds,
// "now", or now plus or minus an offset ("+90", "+15m", "+1h", "+7d",
// "-5m"). The module takes signed 32-bit seconds, so a time past
// 2038-01-19 is refused here rather than cut short there.
#ifndef JWTGEN_HOST_TIME_VALUE_H
#define JWTGEN_HOST_TIME_VALUE_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

// *seconds receives the time that text names, relative forms counted from
// now. False for anything else, or a time outside the 32-bit range.
bool ParseTimeValue(const std::string& text, int64_t now, int32_t* seconds);

} // namespace jwtgen_host

#endif
