// Claims of any name: the four AddClaim, the three GetClaim, DeleteClaim.
#include "text/host_text.h"
#include "wrapper/claim_lookup.h"
#include "wrapper/gen_wrapper.h"

namespace JWT {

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
        return m_claims.StoreBoolean(narrowName.get(), value != Boolean::False);
    });
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, int32_t value)
{
    return WithText(name, [&](const CNarrowText& narrowName) { return m_claims.StoreInteger(narrowName.get(), value); });
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* name, const HostChar* value)
{
    return WithTexts(name, value, [&](const CNarrowText& narrowName, const CNarrowText& narrowValue) {
        return m_claims.StoreString(narrowName.get(), narrowValue.get());
    });
}

int32_t CJWTGenWrapper::AddClaim(const HostChar* claimsJson)
{
    return WithText(claimsJson, [&](const CNarrowText& json) { return m_claims.Merge(json.get()); });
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
    if (HostLength(name) == 0)
        return m_claims.Delete(nullptr);
    return WithText(name, [&](const CNarrowText& narrowName) {
        // A name that converts to nothing (a lone byte-order mark) names no
        // claim; handing the library no name would empty the whole set.
        if (narrowName.get() == nullptr || narrowName.size() == 0)
            return JWT_OK;
        return m_claims.Delete(narrowName.get());
    });
}

} // namespace JWT
