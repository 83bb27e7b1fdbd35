// The seven registered claims of RFC 7519. They have no storage of their
// own: each is an ordinary member of the claim set under its name.
#include <string.h>

#include "text/host_text.h"
#include "wrapper/claim_lookup.h"
#include "wrapper/gen_wrapper.h"

namespace JWT {

// Hands the host text to WithText, which supplies the narrow form that the lambda stores under
// name; the text setters below differ only in the name they pass.
int32_t CJWTGenWrapper::SetTextClaim(const char* name, const HostChar* value)
{
    return WithText(value, [&](const CNarrowText& narrow) { return m_claims.StoreString(name, narrow.get()); });
}

// Opening is asked first, and a status other than JWT_OK goes back to the caller with nothing
// stored.
int32_t CJWTGenWrapper::SetIntegerClaim(const char* name, int32_t value)
{
    const int32_t status = Opening();
    return status == JWT_OK ? m_claims.StoreInteger(name, value) : status;
}

// The common start of both getters. out is only tested for null, so its untyped pointer serves
// text and integer results alike. The order decides which error wins: a failing Opening is
// reported even when out is null as well.
int32_t CJWTGenWrapper::LookUp(const char* name, const void* out, CFoundClaim* found)
{
    const int32_t status = Opening();
    if (status != JWT_OK)
        return status;
    if (out == nullptr)
        return JWT_ERR_INVALID;
    return m_claims.Find(name, found);
}

// A null text goes on to HandOut with length 0, because strlen must not be given null.
int32_t CJWTGenWrapper::HandOutString(const CFoundClaim& found, const HostChar** out)
{
    const char* text = found.StringValue();
    return HandOut(text, text != nullptr ? strlen(text) : 0, out);
}

int32_t CJWTGenWrapper::GetStringClaim(const char* name, const HostChar** value)
{
    CFoundClaim found;
    const int32_t status = LookUp(name, value, &found);
    if (status != JWT_OK)
        return status;
    // The kind is checked before anything is handed out, so a member of another kind leaves *value
    // as it was.
    return found.kind() == ClaimKind::String ? HandOutString(found, value) : JWT_ERR_WRONG_KIND;
}

int32_t CJWTGenWrapper::GetIntegerClaim(const char* name, int32_t* value)
{
    CFoundClaim found;
    const int32_t status = LookUp(name, value, &found);
    if (status != JWT_OK)
        return status;
    // If "exp" holds a string, for example, GetExpiration returns JWT_ERR_WRONG_KIND and *value
    // keeps what the caller had in it.
    if (found.kind() != ClaimKind::Integer)
        return JWT_ERR_WRONG_KIND;
    *value = found.LowBits();
    return JWT_OK;
}

// Setter and getter of a pair must spell the name alike, or the getter would look up a different
// member.
int32_t CJWTGenWrapper::SetSubject(const HostChar* subject) { return SetTextClaim("sub", subject); }
int32_t CJWTGenWrapper::GetSubject(const HostChar** subject) { return GetStringClaim("sub", subject); }
int32_t CJWTGenWrapper::SetIssuer(const HostChar* issuer) { return SetTextClaim("iss", issuer); }
int32_t CJWTGenWrapper::GetIssuer(const HostChar** issuer) { return GetStringClaim("iss", issuer); }
int32_t CJWTGenWrapper::SetAudience(const HostChar* audience) { return SetTextClaim("aud", audience); }
int32_t CJWTGenWrapper::GetAudience(const HostChar** audience) { return GetStringClaim("aud", audience); }
// The three times are passed on as given; they are not compared with each other here.
int32_t CJWTGenWrapper::SetExpiration(int32_t value) { return SetIntegerClaim("exp", value); }
int32_t CJWTGenWrapper::GetExpiration(int32_t* value) { return GetIntegerClaim("exp", value); }
int32_t CJWTGenWrapper::SetNotBefore(int32_t value) { return SetIntegerClaim("nbf", value); }
int32_t CJWTGenWrapper::GetNotBefore(int32_t* value) { return GetIntegerClaim("nbf", value); }
int32_t CJWTGenWrapper::SetIssuedAt(int32_t value) { return SetIntegerClaim("iat", value); }
int32_t CJWTGenWrapper::GetIssuedAt(int32_t* value) { return GetIntegerClaim("iat", value); }
int32_t CJWTGenWrapper::SetJWTId(const HostChar* id) { return SetTextClaim("jti", id); }
int32_t CJWTGenWrapper::GetJWTId(const HostChar** id) { return GetStringClaim("jti", id); }

} // namespace JWT
