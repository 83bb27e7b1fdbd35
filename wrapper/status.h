// Turning the token library's errno-style results into status codes.
#ifndef JWTGEN_WRAPPER_STATUS_H
#define JWTGEN_WRAPPER_STATUS_H

#include <stdint.h>

namespace JWT {

// 0 gives JWT_OK, EEXIST JWT_ERR_EXISTS, EINVAL JWT_ERR_INVALID, and any
// other code n gives -n (ENOMEM: -12).
int32_t MapLibraryResult(int result);

// The same for storing a claim. The JSON layer refuses a name or a text
// value (EINVAL) both when it is not well-formed UTF-8 and when its memory
// runs out; for a name that is not empty and a text (give "" for a number
// or boolean) that are both well-formed only the second is left, and it is
// reported as JWT_ERR_NO_MEMORY.
int32_t MapClaimResult(int result, const char* name, const char* text);

// Whether the JSON layer's refusal of this name and text can only mean that
// its memory ran out (the rule MapClaimResult applies).
bool RefusalMeansNoMemory(const char* name, const char* text);

} // namespace JWT

#endif
