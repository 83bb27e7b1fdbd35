#include "host/sign/status_names.h"

#include <jwtgen/jwtgen.h>

namespace jwtgen_host {

const char* StatusName(int32_t status)
{
    switch (status) {
    case JWT::JWT_OK:
        return "JWT_OK";
    case JWT::JWT_ERR_TEXT:
        return "JWT_ERR_TEXT";
    case JWT::JWT_ERR_EXISTS:
        return "JWT_ERR_EXISTS";
    case JWT::JWT_ERR_INVALID:
        return "JWT_ERR_INVALID";
    case JWT::JWT_ERR_NOT_FOUND:
        return "JWT_ERR_NOT_FOUND";
    case JWT::JWT_ERR_GENERATE:
        return "JWT_ERR_GENERATE";
    case JWT::JWT_ERR_NO_KEY:
        return "JWT_ERR_NO_KEY";
    case JWT::JWT_ERR_WRONG_KIND:
        return "JWT_ERR_WRONG_KIND";
    case JWT::JWT_ERR_NO_TOKEN:
        return "JWT_ERR_NO_TOKEN";
    case JWT::JWT_ERR_NO_MEMORY:
        return "JWT_ERR_NO_MEMORY";
    default:
        return "an unknown status";
    }
}

std::string DescribeStatus(int32_t status)
{
    return std::string(StatusName(status)) + " (" + std::to_string(status) + ")";
}

} // namespace jwtgen_host
