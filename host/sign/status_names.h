// The names of the module's status codes, for messages a user can look up.
#ifndef JWTGEN_HOST_STATUS_NAMES_H
#define JWTGEN_HOST_STATUS_NAMES_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

// "JWT_ERR_EXISTS" for -2 and so on; "an unknown status" for a value the
// interface does not define.
const char* StatusName(int32_t status);

// "JWT_ERR_EXISTS (-2)".
std::string DescribeStatus(int32_t status);

} // namespace jwtgen_host

#endif
