#include "wrapper/claim_lookup.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace {

ClaimKind KindOfJson(const char* json)
{
    switch (json[0]) {
    case '{':
        return ClaimKind::Object;
    case '[':
        return ClaimKind::Array;
    case '"':
        return ClaimKind::String;
    case 't':
        return ClaimKind::True;
    case 'f':
        return ClaimKind::False;
    case 'n':
        return ClaimKind::Null;
    default:
        // A number: Jansson writes a real always with a point or an exponent.
        return strpbrk(json, ".eE") != nullptr ? ClaimKind::Real : ClaimKind::Integer;
    }
}

} // namespace

CFoundClaim::~CFoundClaim()
{
    free(m_json);
    json_decref(m_claims);
}

int32_t CFoundClaim::LookupStatus() const
{
    switch (m_kind) {
    case ClaimKind::Absent:
        return JWT_ERR_NOT_FOUND;
    case ClaimKind::NoMemory:
        return JWT_ERR_NO_MEMORY;
    default:
        return JWT_OK;
    }
}

int32_t CFoundClaim::LowBits() const
{
    const long long value = strtoll(m_json, nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

void FindClaim(jwt_t* token, const char* name, CFoundClaim* found)
{
    found->m_kind = ClaimKind::Absent;
    if (name == nullptr)
        return;

    if (name[0] != '\0') {
        // A string is handed out as its value, and an absent name has no
        // text: neither needs the value written as JSON to be told apart.
        errno = 0;
        found->m_string = jwt_get_grant(token, name);
        if (found->m_string != nullptr) {
            found->m_kind = ClaimKind::String;
            return;
        }
        if (errno == ENOENT)
            return;
        errno = 0;
        found->m_json = jwt_get_grants_json(token, name);
        if (found->m_json == nullptr) {
            // Absent leaves EINVAL; a present claim whose text could not be
            // written leaves 0.
            found->m_kind = errno == EINVAL ? ClaimKind::Absent : ClaimKind::NoMemory;
            return;
        }
        found->m_kind = KindOfJson(found->m_json);
        found->m_jsonLength = strlen(found->m_json);
        return;
    }

    char* all = jwt_get_grants_json(token, nullptr);
    if (all == nullptr) {
        found->m_kind = ClaimKind::NoMemory;
        return;
    }
    json_error_t error;
    found->m_claims = json_loads(all, 0, &error);
    free(all);
    if (found->m_claims == nullptr) {
        found->m_kind = ClaimKind::NoMemory;
        return;
    }
    json_t* value = json_object_get(found->m_claims, "");
    if (value == nullptr)
        return;
    found->m_json = json_dumps(value, JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY);
    if (found->m_json == nullptr) {
        found->m_kind = ClaimKind::NoMemory;
        return;
    }
    found->m_kind = KindOfJson(found->m_json);
    found->m_jsonLength = strlen(found->m_json);
    if (found->m_kind == ClaimKind::String)
        found->m_string = json_string_value(value);
}

} // namespace JWT
