/*
 * Answers a lookup of one claim by name, filling a CFoundClaim with the kind of the value and
 * whatever a getter needs to read from it. FindClaim takes one of three routes: the claim copy
 * when there is one, the library's getters for a non-empty name, or a fresh parse of the whole set
 * for the empty name. The first route ends in TakeValue, which reads a Jansson value, while the
 * others classify JSON text through TakeJson unless the library returns a string directly.
 */
#include "wrapper/claim_lookup.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace {

// The first byte of a value's JSON text tells its kind, but for numbers.
struct Lead {
    char byte;
    ClaimKind kind;
};
constexpr Lead kLeads[] = {
    {'{', ClaimKind::Object}, {'[', ClaimKind::Array}, {'"', ClaimKind::String},
    {'t', ClaimKind::True},   {'f', ClaimKind::False}, {'n', ClaimKind::Null},
};

// The text must be non-null and start with the value itself, without leading space. The table has
// to be tried before the number test, because "true" and "false" contain an e and would pass for
// reals. Of the numbers, 12 gives Integer and 12.0 gives Real.
ClaimKind KindOfJson(const char* json)
{
    for (const Lead& lead : kLeads) {
        if (json[0] == lead.byte)
            return lead.kind;
    }
    // A number: Jansson writes a real always with a point or an exponent.
    return strpbrk(json, ".eE") != nullptr ? ClaimKind::Real : ClaimKind::Integer;
}

ClaimKind KindOfValue(const json_t* value)
{
    switch (json_typeof(value)) {
    case JSON_OBJECT:
        return ClaimKind::Object;
    case JSON_ARRAY:
        return ClaimKind::Array;
    case JSON_STRING:
        return ClaimKind::String;
    case JSON_INTEGER:
        return ClaimKind::Integer;
    case JSON_REAL:
        return ClaimKind::Real;
    case JSON_TRUE:
        return ClaimKind::True;
    case JSON_FALSE:
        return ClaimKind::False;
    case JSON_NULL:
        break;
    }
    return ClaimKind::Null;
}

// How the token library writes a claim's value.
constexpr size_t kValueFlags = JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY;

} // namespace

int32_t CFoundClaim::LowBits() const
{
    // Going through unsigned types keeps the value modulo 2^32: 4294967301 reads as 5, and
    // 4294967295 as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(m_integer)));
}

int32_t CFoundClaim::TakeJson(char* json)
{
    m_json = COwned<char>(json, json != nullptr ? strlen(json) : 0);
    if (json == nullptr)
        return JWT_ERR_NO_MEMORY;
    m_kind = KindOfJson(json);
    if (m_kind == ClaimKind::Integer)
        m_integer = strtoll(json, nullptr, 10);
    return JWT_OK;
}

// The string pointer is borrowed from the value, not duplicated. For arrays, reals, booleans and
// null only the kind is recorded, so json() has no text for them on this route.
int32_t CFoundClaim::TakeValue(const json_t* value)
{
    m_kind = KindOfValue(value);
    switch (m_kind) {
    case ClaimKind::String:
        m_string = json_string_value(value);
        return JWT_OK;
    case ClaimKind::Integer:
        m_integer = json_integer_value(value);
        return JWT_OK;
    case ClaimKind::Object: {
        char* json = json_dumps(value, kValueFlags);
        m_json = COwned<char>(json, json != nullptr ? strlen(json) : 0);
        return json != nullptr ? JWT_OK : JWT_ERR_NO_MEMORY;
    }
    default:
        return JWT_OK;
    }
}

#ifdef JWTGEN_CHECK_PAYLOAD
namespace {

// Checking builds: what the copy answered must be what the library answers.
void CheckAgainstLibrary(jwt_t* token, const char* name, const CFoundClaim& found, int32_t status)
{
    CFoundClaim library;
    // The null copy sends this call down the library route, so the check does not call itself
    // again.
    const int32_t libraryStatus = FindClaim(token, nullptr, name, &library);
    bool same = libraryStatus == status;
    if (same && status == JWT_OK) {
        same = library.kind() == found.kind();
        if (same && found.kind() == ClaimKind::String)
            same = strcmp(library.StringValue(), found.StringValue()) == 0;
        if (same && found.kind() == ClaimKind::Integer)
            same = library.LowBits() == found.LowBits();
        if (same && found.kind() == ClaimKind::Object)
            same = strcmp(library.json(), found.json()) == 0;
    }
    if (!same) {
        fprintf(stderr, "jwtgen: the copy and the library differ on the claim \"%s\"\n", name);
        abort();
    }
}

} // namespace
#endif

int32_t FindClaim(jwt_t* token, const json_t* copy, const char* name, CFoundClaim* found)
{
    if (name == nullptr)
        return JWT_ERR_NOT_FOUND;

    if (copy != nullptr) {
        // Jansson treats the empty name as an ordinary key, so this route needs no special case
        // for it.
        const json_t* value = json_object_get(copy, name);
        const int32_t status = value != nullptr ? found->TakeValue(value) : JWT_ERR_NOT_FOUND;
#ifdef JWTGEN_CHECK_PAYLOAD
        CheckAgainstLibrary(token, name, *found, status);
#endif
        return status;
    }

    if (name[0] != '\0') {
        // A string is handed out as its value, and an absent name has no
        // text: neither needs the value written as JSON to be told apart.
        errno = 0;
        found->m_string = jwt_get_grant(token, name);
        if (found->m_string != nullptr) {
            found->m_kind = ClaimKind::String;
            return JWT_OK;
        }
        if (errno == ENOENT)
            return JWT_ERR_NOT_FOUND;
        // An EINVAL left by the string getter would otherwise make a present claim look absent in
        // the test below.
        errno = 0;
        char* json = jwt_get_grants_json(token, name);
        // Absent leaves EINVAL (libjwt 1.10) or ENOENT (1.17); a present
        // claim whose text could not be written leaves 0.
        if (json == nullptr && (errno == EINVAL || errno == ENOENT))
            return JWT_ERR_NOT_FOUND;
        return found->TakeJson(json);
    }

    const COwned<char> all(jwt_get_grants_json(token, nullptr), 0);
    if (all.get() == nullptr)
        return JWT_ERR_NO_MEMORY;
    json_error_t error;
    // The parsed set is kept in found because the string pointer taken at the end points into it
    // and must outlive this call.
    found->m_claims.reset(json_loads(all.get(), 0, &error));
    if (found->m_claims == nullptr)
        return JWT_ERR_NO_MEMORY;
    json_t* value = json_object_get(found->m_claims.get(), "");
    if (value == nullptr)
        return JWT_ERR_NOT_FOUND;
    const int32_t status = found->TakeJson(json_dumps(value, kValueFlags));
    // TakeJson stored the quoted and escaped form; StringValue needs the plain text.
    if (status == JWT_OK && found->m_kind == ClaimKind::String)
        found->m_string = json_string_value(value);
    return status;
}

} // namespace JWT
