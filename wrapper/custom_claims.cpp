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

int32_t CJWTGenWrapper::AddBooleanClaim(const char* name, bool value)
{
    if (!m_claims.StageBoolean(name, value))
        return JWT_ERR_NO_MEMORY;
    return Settle(StoreBoolean(m_token, name, value, m_claims.Prior()), name, "");
}

int32_t CJWTGenWrapper::GetStringOrObjectClaim(const char* name, const HostChar** value)
{
    CFoundClaim found;
    const int32_t status = LookUp(name, value, &found);
    if (status != JWT_OK)
        return status;
    switch (found.kind()) {
    case ClaimKind::String:
        return HandOutString(found, value);
    case ClaimKind::Object:
        return HandOut(found.json(), found.jsonLength(), value);
    default:
        return JWT_ERR_WRONG_KIND;
    }
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, Boolean value)
{
    return WithText(name, [&](const CNarrowText& narrowName) {
        return AddBooleanClaim(narrowName.get(), value != Boolean::False);
    });
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, int32_t value)
{
    return WithText(name, [&](const CNarrowText& narrowName) { return AddIntegerClaim(narrowName.get(), value); });
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, const HostChar* value)
{
    return WithTexts(name, value, [&](const CNarrowText& narrowName, const CNarrowText& narrowValue) {
        return AddStringClaim(narrowName.get(), narrowValue.get());
    });
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* claimsJson)
{
    return WithText(claimsJson, [&](const CNarrowText& json) {
        // The copy takes the members of the same parse, with the same flags,
        // as the library's; only memory running out could make the two
        // differ. A dropped copy needs no parse.
        json_error_t error;
        json_t* parsed = json.get() != nullptr && m_claims.get() != nullptr
                             ? json_loads(json.get(), JSON_REJECT_DUPLICATES, &error)
                             : nullptr;
        const int result = jwt_add_grants_json(m_token, json.get());
        if (result == 0 && json_is_object(parsed))
            m_claims.Update(parsed);
        else if (result == 0 || json_is_object(parsed))
            m_claims.Drop();  // the library may have merged all, some or none
        json_decref(parsed);
        // Every refusal of a JSON text is reported alike.
        const int32_t status = MapLibraryResult(result);
        return status == JWT_ERR_INVALID ? JWT_ERR_EXISTS : status;
    });
}

int32_t CJWTGenWrapper::GetClaim(const HostChar* name, Boolean* value)
{
    return WithText(name, [&](const CNarrowText& narrowName) {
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
    });
}

int32_t CJWTGenWrapper::GetClaim(const HostChar* name, int32_t* value)
{
    return WithText(name, [&](const CNarrowText& narrowName) { return GetIntegerClaim(narrowName.get(), value); });
}

int32_t CJWTGenWrapper::GetClaim(const HostChar* name, const HostChar** value)
{
    return WithText(name,
                    [&](const CNarrowText& narrowName) { return GetStringOrObjectClaim(narrowName.get(), value); });
}

int32_t CJWTGenWrapper::DeleteClaim(const HostChar* name)
{
    // The token object is tested before the name is looked at.
    const int32_t status = Opening();
    if (status != JWT_OK)
        return status;
    if (HostLength(name) == 0) {
        m_claims.Clear();
        return MapLibraryResult(jwt_del_grants(m_token, nullptr));
    }
    return WithText(name, [&](const CNarrowText& narrowName) {
        // A name that converts to nothing (a lone byte-order mark) names no
        // claim; handing the library no name would empty the whole set.
        if (narrowName.get() == nullptr || narrowName.size() == 0)
            return JWT_OK;
        m_claims.Delete(narrowName.get());
        return MapLibraryResult(jwt_del_grants(m_token, narrowName.get()));
    });
}

} // namespace JWT
