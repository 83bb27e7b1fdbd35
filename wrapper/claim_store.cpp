#include "wrapper/claim_store.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <jansson.h>

#include "text/owned.h"

namespace JWT {
namespace {

// An integer or a boolean, as the library's adder and Jansson take it.
struct Numeric {
    enum class Kind { Integer, Boolean };
    Kind kind;
    int32_t value;

    int Add(jwt_t* token, const char* name) const
    {
        return kind == Kind::Boolean ? jwt_add_grant_bool(token, name, value != 0 ? 1 : 0)
                                     : jwt_add_grant_int(token, name, value);
    }
    json_t* NewValue() const { return kind == Kind::Boolean ? json_boolean(value != 0) : json_integer(value); }
};

// Replaces a present value in one step, so that a failure leaves the old
// value in place: the token library's own adders refuse a present name, and
// deleting first could lose the claim.
int ReplaceClaim(jwt_t* token, const char* name, const Numeric& numeric)
{
    json_t* member = json_object();
    if (member == nullptr)
        return ENOMEM;
    if (json_object_set_new(member, name, numeric.NewValue()) != 0) {
        json_decref(member);
        return EINVAL;
    }
    char* dumped = json_dumps(member, JSON_COMPACT);
    json_decref(member);
    const COwned<char> text(dumped, 0);
    if (text.get() == nullptr)
        return ENOMEM;
    return jwt_add_grants_json(token, text.get());
}

// The low 32 bits of an integer, whatever the width it was read at.
int32_t LowBits(long long value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

// What storing under a present name comes to.
enum class Presence { Absent, Replaceable, Kept };

// An integer counts as absent when its low 32 bits are all ones; a claim of
// any other kind stays.
Presence PresenceOf(const json_t* value)
{
    if (value == nullptr)
        return Presence::Absent;
    if (!json_is_integer(value))
        return Presence::Kept;
    return LowBits(json_integer_value(value)) == -1 ? Presence::Replaceable : Presence::Kept;
}

// The same asked of the token library. Its adders look for a present
// integer only, and what they make of a present claim of another kind
// differs between its releases (1.10 refuses it, 1.17 overwrites it), so the
// module asks first. The integer getter says ENOENT for an absent name in
// every release; for another kind it says EINVAL (1.17) or reads 0 (1.10).
Presence AskLibrary(jwt_t* token, const char* name)
{
    errno = 0;
    const long present = jwt_get_grant_int(token, name);
    if (errno == ENOENT)
        return Presence::Absent;
    if (errno != 0)
        return Presence::Kept;
    return LowBits(present) == -1 ? Presence::Replaceable : Presence::Kept;
}

int Store(jwt_t* token, const char* name, const Numeric& numeric, CPriorClaim prior)
{
    if (name == nullptr || name[0] == '\0')
        return EINVAL;
    const Presence presence = prior.known ? PresenceOf(prior.value) : AskLibrary(token, name);
#ifdef JWTGEN_CHECK_PAYLOAD
    // Checking builds: the copy's answer must be the library's.
    if (prior.known && presence != AskLibrary(token, name)) {
        fprintf(stderr, "jwtgen: the copy and the library differ on the claim \"%s\"\n", name);
        abort();
    }
#endif
    switch (presence) {
    case Presence::Absent:
        return numeric.Add(token, name);
    case Presence::Replaceable:
        return ReplaceClaim(token, name, numeric);
    case Presence::Kept:
        break;
    }
    return EEXIST;
}

} // namespace

int StoreInteger(jwt_t* token, const char* name, int32_t value, CPriorClaim prior)
{
    return Store(token, name, {Numeric::Kind::Integer, value}, prior);
}

int StoreBoolean(jwt_t* token, const char* name, bool value, CPriorClaim prior)
{
    return Store(token, name, {Numeric::Kind::Boolean, value ? 1 : 0}, prior);
}

} // namespace JWT
