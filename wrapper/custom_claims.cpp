// Claims of any name: the four AddClaim, the three GetClaim, DeleteClaim.
#include <errno.h>
#include <string.h>

#include <jansson.h>

#include "text/host_text.h"
#include "wrapper/claim_lookup.h"
#include "wrapper/claim_store.h"
#include "wrapper/gen_wrapper.h"
#include "wrapper/status.h"

namespace JWT {

int32_t CJWTGenWrapper::AddNumericClaim(const char* name, bool boolean, int32_t value)
{
    if (!(boolean ? m_claims.StageBoolean(name, value != 0) : m_claims.StageInteger(name, value)))
        return JWT_ERR_NO_MEMORY;
    const int result = AddIntegerOrBoolean(m_token, name, boolean, value);
    m_claims.Settle(result == 0);
    return MapClaimResult(result, name, "");
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, Boolean value)
{
    const NarrowText narrowName = HostToNarrow(name);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrowName.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    return AddNumericClaim(narrowName.get(), true, value != Boolean::False ? 1 : 0);
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, int32_t value)
{
    const NarrowText narrowName = HostToNarrow(name);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrowName.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    return AddNumericClaim(narrowName.get(), false, value);
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, const HostChar* value)
{
    const NarrowText narrowName = HostToNarrow(name);
    const NarrowText narrowValue = HostToNarrow(value);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrowName.result() == TextResult::NoMemory || narrowValue.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    if (!m_claims.StageString(narrowName.get(), narrowValue.get()))
        return JWT_ERR_NO_MEMORY;
    const int result = jwt_add_grant(m_token, narrowName.get(), narrowValue.get());
    m_claims.Settle(result == 0);
    return MapClaimResult(result, narrowName.get(), narrowValue.get());
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* claimsJson)
{
    const NarrowText json = HostToNarrow(claimsJson);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (json.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    // The copy takes the members of the same parse, with the same flags, as
    // the library's; only memory running out could make the two differ.
    json_error_t error;
    json_t* parsed = json.get() != nullptr ? json_loads(json.get(), JSON_REJECT_DUPLICATES, &error) : nullptr;
    const int result = jwt_add_grants_json(m_token, json.get());
    if (result == 0 && json_is_object(parsed))
        m_claims.Update(parsed);
    else if (result == 0 || json_is_object(parsed))
        m_claims.Drop();  // the library may have merged all, some or none
    json_decref(parsed);
    // Every refusal of a JSON text is reported alike.
    const int32_t status = MapLibraryResult(result);
    return status == JWT_ERR_INVALID ? JWT_ERR_EXISTS : status;
}

int32_t CJWTGenWrapper::GetClaim(const HostChar* name, Boolean* value)
{
    const NarrowText narrowName = HostToNarrow(name);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrowName.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    CFoundClaim found;
    const int32_t status = LookUp(narrowName.get(), value, &found);
    if (status != JWT_OK)
        return status;
    switch (found.kind()) {
    case ClaimKind::True:
        *value = Boolean::True;
        return JWT_OK;
    case ClaimKind::False:
        *value = Boolean::False;
        return JWT_OK;
    default:
        return JWT_ERR_WRONG_KIND;
    }
}

int32_t CJWTGenWrapper::GetClaim(const HostChar* name, int32_t* value)
{
    const NarrowText narrowName = HostToNarrow(name);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrowName.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    return GetIntegerClaim(narrowName.get(), value);
}

int32_t CJWTGenWrapper::GetClaim(const HostChar* name, const HostChar** value)
{
    const NarrowText narrowName = HostToNarrow(name);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrowName.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    return GetTextClaim(narrowName.get(), value, true);
}

int32_t CJWTGenWrapper::DeleteClaim(const HostChar* name)
{
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (HostLength(name) == 0) {
        m_claims.Clear();
        return MapLibraryResult(jwt_del_grants(m_token, nullptr));
    }

    const NarrowText narrowName = HostToNarrow(name);
    if (narrowName.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    // A name that converts to nothing (a lone byte-order mark) names no
    // claim; handing the library no name would empty the whole set.
    if (narrowName.get() == nullptr || narrowName.size() == 0)
        return JWT_OK;
    m_claims.Delete(narrowName.get());
    return MapLibraryResult(jwt_del_grants(m_token, narrowName.get()));
}

} // namespace JWT
