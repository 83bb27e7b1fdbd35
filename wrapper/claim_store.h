// Storing integer and boolean claims with the rule that a present value is
// read as a 32-bit integer and counts as absent when that reading is -1.
// The token library reads the value at the width of its long, which is 64
// bits on some platforms, so the rule is applied here for every width.
#ifndef JWTGEN_WRAPPER_CLAIM_STORE_H
#define JWTGEN_WRAPPER_CLAIM_STORE_H

#include <stdint.h>

#include <jansson.h>
#include <jwt.h>

namespace JWT {

// What the claim set held under the name before the store, where that is
// known without asking the token library (the claim copy knows it while
// there is one): value is that claim, or null for none.
struct CPriorClaim {
    bool known = false;
    const json_t* value = nullptr;
};

// Each returns 0, EINVAL (no or empty name, or a value the claim set
// refuses), EEXIST (present and not replaceable) or ENOMEM.
int StoreInteger(jwt_t* token, const char* name, int32_t value, CPriorClaim prior);
int StoreBoolean(jwt_t* token, const char* name, bool value, CPriorClaim prior);

} // namespace JWT

#endif
