/*
 * Translates errno-style results in two steps: a claim's EINVAL is first judged by the strings
 * that were to be stored, and whatever that leaves takes the plain mapping.
 */
#include "wrapper/status.h"

#include <errno.h>
#include <string.h>

#include <jwtgen/jwtgen.h>

#include "text/utf.h"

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

bool RefusalMeansNoMemory(const char* name, const char* text)
{
    // A null name or text gives false before strlen could read it, and EINVAL then stays
    // JWT_ERR_INVALID.
    return name != nullptr && name[0] != '\0' && text != nullptr && Utf::IsWellFormedUtf8(name, strlen(name)) &&
           Utf::IsWellFormedUtf8(text, strlen(text));
}

int32_t MapClaimResult(int result, const char* name, const char* text)
{
    // Only a refusal is looked at again; the check runs on that path alone.
    if (result == EINVAL && RefusalMeansNoMemory(name, text))
        return JWT_ERR_NO_MEMORY;
    return MapLibraryResult(result);
}

} // namespace JWT
