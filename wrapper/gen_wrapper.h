// CJWTGenWrapper: the implementation behind IJWTGenerator. It owns the token
// object with its claim set, the result buffer through which text is handed
// out, the key text, and the signing state.
#ifndef JWTGEN_WRAPPER_GEN_WRAPPER_H
#define JWTGEN_WRAPPER_GEN_WRAPPER_H

#include <stdint.h>

#include <string>

#include <jwt.h>

#include <jwtgen/jwtgen.h>

#include "text/host_text.h"
#include "wrapper/claim_lookup.h"
#include "wrapper/claim_set.h"
#include "wrapper/payload_writer.h"
#include "wrapper/signer.h"

namespace JWT {

class CJWTGenWrapper final : public IJWTGenerator {
public:
    CJWTGenWrapper() noexcept;
    CJWTGenWrapper(const CJWTGenWrapper&) = delete;
    CJWTGenWrapper& operator=(const CJWTGenWrapper&) = delete;

    // Registered claims.
    int32_t JWTGEN_CALL SetSubject(const HostChar* subject) override;
    int32_t JWTGEN_CALL GetSubject(const HostChar** subject) override;
    int32_t JWTGEN_CALL SetIssuer(const HostChar* issuer) override;
    int32_t JWTGEN_CALL GetIssuer(const HostChar** issuer) override;
    int32_t JWTGEN_CALL SetAudience(const HostChar* audience) override;
    int32_t JWTGEN_CALL GetAudience(const HostChar** audience) override;
    int32_t JWTGEN_CALL SetExpiration(int32_t value) override;
    int32_t JWTGEN_CALL GetExpiration(int32_t* value) override;
    int32_t JWTGEN_CALL SetNotBefore(int32_t value) override;
    int32_t JWTGEN_CALL GetNotBefore(int32_t* value) override;
    int32_t JWTGEN_CALL SetIssuedAt(int32_t value) override;
    int32_t JWTGEN_CALL GetIssuedAt(int32_t* value) override;
    int32_t JWTGEN_CALL SetJWTId(const HostChar* id) override;
    int32_t JWTGEN_CALL GetJWTId(const HostChar** id) override;

    // Custom claims.
    using IJWTGenerator::AddClaim;
    using IJWTGenerator::GetClaim;
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, Boolean value) override;
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, int32_t value) override;
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, const HostChar* value) override;
    int32_t JWTGEN_CALL AddClaim(const HostChar* claimsJson) override;
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, Boolean* value) override;
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, int32_t* value) override;
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, const HostChar** value) override;
    int32_t JWTGEN_CALL DeleteClaim(const HostChar* name) override;

    // Token output.
    using IJWTGenerator::GenerateToken;
    int32_t JWTGEN_CALL GenerateToken(const HostChar** token, Boolean encoded) override;

    // Key and algorithm.
    int32_t JWTGEN_CALL SetKey(const HostChar* key) override;
    int32_t JWTGEN_CALL GetKey(const HostChar** key) override;
    int32_t JWTGEN_CALL SetAlgorithm(int32_t code) override;
    int32_t JWTGEN_CALL GetAlgorithm(int32_t* code) override;

    // Releases everything the generator owns, then the object itself.
    int32_t JWTGEN_CALL Destroy() override;

private:
    ~CJWTGenWrapper();

    // The start every operation shares, decided here once: texts are
    // converted before the token object is tested (the conversion cannot
    // change the outcome), then a missing token object outranks everything,
    // then memory running out in a conversion. JWT_OK when the operation may
    // go on.
    template <typename... Texts>
    int32_t Opening(const Texts&... converted) const;
    // operation(narrow) on the host text converted, after the opening.
    template <typename Operation>
    int32_t WithText(const HostChar* text, Operation&& operation);
    template <typename Operation>
    int32_t WithTexts(const HostChar* first, const HostChar* second, Operation&& operation);

    // The claim of that name for a getter with the out-pointer out: JWT_OK
    // when found, otherwise the getter's status.
    int32_t LookUp(const char* name, const void* out, CFoundClaim* found);
    int32_t SetTextClaim(const char* name, const HostChar* value);
    int32_t SetIntegerClaim(const char* name, int32_t value);
    // A string claim's text; GetStringOrObjectClaim an object claim's JSON
    // text too.
    int32_t GetStringClaim(const char* name, const HostChar** value);
    int32_t GetStringOrObjectClaim(const char* name, const HostChar** value);
    int32_t GetIntegerClaim(const char* name, int32_t* value);
    int32_t HandOut(const char* text, size_t length, const HostChar** out);
    int32_t HandOutString(const CFoundClaim& found, const HostChar** out);
    int32_t ProduceToken(bool encoded, const HostChar** token);
    // The payload text, written from the claim set; false when it could not
    // be.
    bool WritePayload(const char** text, size_t* length);

    jwt_t* m_token = nullptr;
    HostChar* m_resultText = nullptr;
    HostChar* m_keyText = nullptr;
    CSigner m_signer;
    CClaimSet m_claims;  // every claim goes through it
    CPayloadWriter m_payloadWriter;
    std::string m_tokenText;  // reused between tokens
};

template <typename... Texts>
int32_t CJWTGenWrapper::Opening(const Texts&... converted) const
{
    if (m_token == nullptr)
        return JWT_ERR_NO_TOKEN;
    if (((converted.result() == TextResult::NoMemory) || ...))
        return JWT_ERR_NO_MEMORY;
    return JWT_OK;
}

template <typename Operation>
int32_t CJWTGenWrapper::WithText(const HostChar* text, Operation&& operation)
{
    const CNarrowText narrow = HostToNarrow(text);
    const int32_t status = Opening(narrow);
    return status == JWT_OK ? operation(narrow) : status;
}

template <typename Operation>
int32_t CJWTGenWrapper::WithTexts(const HostChar* first, const HostChar* second, Operation&& operation)
{
    const CNarrowText narrowFirst = HostToNarrow(first);
    const CNarrowText narrowSecond = HostToNarrow(second);
    const int32_t status = Opening(narrowFirst, narrowSecond);
    return status == JWT_OK ? operation(narrowFirst, narrowSecond) : status;
}

} // namespace JWT

#endif
