#include "wrapper/claim_store.h"

#include <errno.h>
#include <stdlib.h>

#include <jansson.h>

namespace JWT {
namespace {

json_t* NewValue(bool boolean, int32_t value)
{
    return boolean ? json_boolean(value != 0) : json_integer(value);
}

// Replaces a present value in one step, so that a failure leaves the old
// value in place: the token library's own adders refuse a present name, and
// deleting first could lose the claim.
int ReplaceClaim(jwt_t* token, const char* name, bool boolean, int32_t value)
{
    json_t* member = json_object();
    if (member == nullptr)
        return ENOMEM;
    if (json_object_set_new(member, name, NewValue(boolean, value)) != 0) {
        json_decref(member);
        return EINVAL;
    }
    char* text = json_dumps(member, JSON_COMPACT);
    json_decref(member);
    if (text == nullptr)
        return ENOMEM;
    const int result = jwt_add_grants_json(token, text);
    free(text);
    return result;
}

} // namespace

int AddIntegerOrBoolean(jwt_t* token, const char* name, bool boolean, int32_t value)
{
    if (name == nullptr || name[0] == '\0')
        return EINVAL;

    // The library stores when the name is absent or reads -1 at its own
    // width; that is the common case, and it takes one lookup.
    const int added = boolean ? jwt_add_grant_bool(token, name, value != 0 ? 1 : 0)
                              : jwt_add_grant_int(token, name, value);
    if (added != EEXIST)
        return added;

    // Present. Kinds other than an integer read as 0; an integer counts as
    // absent when its low 32 bits are all ones, whatever the width of long.
    const long present = jwt_get_grant_int(token, name);
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(present)));
    if (low != -1)
        return EEXIST;
    return ReplaceClaim(token, name, boolean, value);
}

} // namespace JWT
