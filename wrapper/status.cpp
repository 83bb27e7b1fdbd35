#include "wrapper/status.h"

#include <errno.h>

#include <jwtgen/jwtgen.h>

namespace JWT {

int32_t MapLibraryResult(int result)
{
    switch (result) {
    case 0:
        return JWT_OK;
    case EEXIST:
        return JWT_ERR_EXISTS;
    case EINVAL:
        return JWT_ERR_INVALID;
    default:
        return -result;
    }
}

} // namespace JWT
