// Epoch seconds as a UTC date, worked out here rather than by the C
// library, whose gmtime differs between systems in range and thread safety.
#ifndef JWTGEN_HOST_UTC_DATE_H
#define JWTGEN_HOST_UTC_DATE_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

// "2026-01-01T00:00:00Z"; empty for a time outside the years 0 to 9999.
std::string FormatUtcDate(int64_t seconds);

} // namespace jwtgen_host

#endif
