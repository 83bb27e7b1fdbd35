#include "wrapper/claim_lookup.h"

#include <string.h>

#include <jwtgen/jwtgen.h>

namespace JWT {

int32_t CFoundClaim::Take(const json_t* value)
{
    m_kind = static_cast<ClaimKind>(json_typeof(value));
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
