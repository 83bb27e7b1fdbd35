// The seven registered claims of RFC 7519. They have no storage of their
// own: each is an ordinary member of the claim set under its name.
#include <string.h>

#include "text/host_text.h"
#include "wrapper/claim_lookup.h"
#include "wrapper/claim_store.h"
#include "wrapper/gen_wrapper.h"
#include "wrapper/status.h"

namespace JWT {

int32_t CJWTGenWrapper::SetTextClaim(const char* name, const HostChar* value)
{
    const NarrowText narrow = HostToNarrow(value);
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (narrow.result() == TextResult::NoMemory)
        return JWT_ERR_NO_MEMORY;
    if (!m_claims.StageString(name, narrow.get()))
        return JWT_ERR_NO_MEMORY;
    const int result = jwt_add_grant(m_token, name, narrow.get());
    m_claims.Settle(result == 0);
    return MapClaimResult(result, name, narrow.get());
}

int32_t CJWTGenWrapper::LookUp(const char* name, const void* out, CFoundClaim* found)
{
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (out == nullptr)
        return JWT_ERR_INVALID;
    FindClaim(m_token, name, found);
    return found->LookupStatus();
}

int32_t CJWTGenWrapper::GetTextClaim(const char* name, const HostChar** value, bool objects)
{
    CFoundClaim found;
    const int32_t status = LookUp(name, value, &found);
    if (status != JWT_OK)
        return status;
    switch (found.kind()) {
    case ClaimKind::String: {
        const char* text = found.StringValue();
        return HandOut(text, text != nullptr ? strlen(text) : 0, value);
    }
    case ClaimKind::Object:
        if (objects)
            return HandOut(found.json(), found.jsonLength(), value);
        return JWT_ERR_WRONG_KIND;
    default:
        return JWT_ERR_WRONG_KIND;
    }
}

int32_t CJWTGenWrapper::SetIntegerClaim(const char* name, int32_t value)
{
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    return AddNumericClaim(name, false, value);
}

int32_t CJWTGenWrapper::GetIntegerClaim(const char* name, int32_t* value)
{
    CFoundClaim found;
    const int32_t status = LookUp(name, value, &found);
    if (status != JWT_OK)
        return status;
    switch (found.kind()) {
    case ClaimKind::Integer:
        *value = found.LowBits();
        return JWT_OK;
    default:
        return JWT_ERR_WRONG_KIND;
    }
}

int32_t CJWTGenWrapper::SetSubject(const HostChar* subject) { return SetTextClaim("sub", subject); }
int32_t CJWTGenWrapper::GetSubject(const HostChar** subject) { return GetTextClaim("sub", subject, false); }
int32_t CJWTGenWrapper::SetIssuer(const HostChar* issuer) { return SetTextClaim("iss", issuer); }
int32_t CJWTGenWrapper::GetIssuer(const HostChar** issuer) { return GetTextClaim("iss", issuer, false); }
int32_t CJWTGenWrapper::SetAudience(const HostChar* audience) { return SetTextClaim("aud", audience); }
int32_t CJWTGenWrapper::GetAudience(const HostChar** audience) { return GetTextClaim("aud", audience, false); }
int32_t CJWTGenWrapper::SetExpiration(int32_t value) { return SetIntegerClaim("exp", value); }
int32_t CJWTGenWrapper::GetExpiration(int32_t* value) { return GetIntegerClaim("exp", value); }
int32_t CJWTGenWrapper::SetNotBefore(int32_t value) { return SetIntegerClaim("nbf", value); }
int32_t CJWTGenWrapper::GetNotBefore(int32_t* value) { return GetIntegerClaim("nbf", value); }
int32_t CJWTGenWrapper::SetIssuedAt(int32_t value) { return SetIntegerClaim("iat", value); }
int32_t CJWTGenWrapper::GetIssuedAt(int32_t* value) { return GetIntegerClaim("iat", value); }
int32_t CJWTGenWrapper::SetJWTId(const HostChar* id) { return SetTextClaim("jti", id); }
int32_t CJWTGenWrapper::GetJWTId(const HostChar** id) { return GetTextClaim("jti", id, false); }

} // namespace JWT
