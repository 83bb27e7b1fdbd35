#include "host/sign/status_names.h"

#include <jwtgen/jwtgen.h>

#include "host/shared/lookup_table.h"

namespace jwtgen_host {
namespace {

constexpr Lookup<int32_t, const char*> kStatusNames[] = {
    {JWT::JWT_OK, "JWT_OK"},
    {JWT::JWT_ERR_TEXT, "JWT_ERR_TEXT"},
    {JWT::JWT_ERR_EXISTS, "JWT_ERR_EXISTS"},
    {JWT::JWT_ERR_INVALID, "JWT_ERR_INVALID"},
    {JWT::JWT_ERR_NOT_FOUND, "JWT_ERR_NOT_FOUND"},
    {JWT::JWT_ERR_GENERATE, "JWT_ERR_GENERATE"},
    {JWT::JWT_ERR_NO_KEY, "JWT_ERR_NO_KEY"},
    {JWT::JWT_ERR_WRONG_KIND, "JWT_ERR_WRONG_KIND"},
    {JWT::JWT_ERR_NO_TOKEN, "JWT_ERR_NO_TOKEN"},
    {JWT::JWT_ERR_NO_MEMORY, "JWT_ERR_NO_MEMORY"},
};

} // namespace

const char* StatusName(int32_t status)
{
    return LookUp(kStatusNames, status, "an unknown status");
}

std::string DescribeStatus(int32_t status)
{
    return std::string(StatusName(status)) + " (" + std::to_string(status) + ")";
}

} // namespace jwtgen_host
