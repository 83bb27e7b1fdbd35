#include "wrapper/claim_lookup.h"

#include <string.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace {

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

} // namespace

int32_t CFoundClaim::Take(const json_t* value)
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
        char* json = json_dumps(value, kLibraryDumpFlags);
        m_json = COwned<char>(json, json != nullptr ? strlen(json) : 0);
        return json != nullptr ? JWT_OK : JWT_ERR_NO_MEMORY;
    }
    default:
        return JWT_OK;
    }
}

} // namespace JWT
