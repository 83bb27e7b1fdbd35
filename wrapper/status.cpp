#include "wrapper/status.h"

#include <errno.h>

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

int32_t TextFailure(TextResult result, int32_t otherwise)
{
    return result == TextResult::NoMemory ? JWT_ERR_NO_MEMORY : otherwise;
}

} // namespace JWT
