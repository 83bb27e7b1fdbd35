// Turning the token library's errno-style results into status codes.
#ifndef JWTGEN_WRAPPER_STATUS_H
#define JWTGEN_WRAPPER_STATUS_H

#include <stdint.h>

namespace JWT {

// 0 gives JWT_OK, EEXIST JWT_ERR_EXISTS, EINVAL JWT_ERR_INVALID, and any
// other code n gives -n (ENOMEM: -12).
int32_t MapLibraryResult(int result);

} // namespace JWT

#endif
