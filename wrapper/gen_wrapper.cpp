#include "wrapper/gen_wrapper.h"

#include <stdlib.h>

#include <new>

#include "text/host_text.h"
#include "wrapper/implementation.h"

namespace JWT {

CJWTGenWrapper::CJWTGenWrapper() noexcept
{
    // Without a token object the generator lives on, and every operation
    // that needs one reports JWT_ERR_NO_TOKEN.
    if (jwt_new(&m_token) != 0)
        m_token = nullptr;
    m_claims.Attach(m_token);
}

CJWTGenWrapper::~CJWTGenWrapper() = default;

IJWTGenerator* NewImplementation() noexcept { return new (std::nothrow) CJWTGenWrapper(); }

int32_t CJWTGenWrapper::Destroy()
{
    if (m_token != nullptr) {
        m_claims.Attach(nullptr);
        jwt_free(m_token);
        m_token = nullptr;
    }
    m_signer.Unload();
    free(m_resultText);
    m_resultText = nullptr;
    ReleaseSecretHostText(m_keyText);
    m_keyText = nullptr;
    delete this;
    return JWT_OK;
}

int32_t CJWTGenWrapper::HandOut(const char* text, size_t length, const HostChar** out)
{
    return HandOutText(m_resultText, text, length, out);
}

} // namespace JWT
