// The key text and the algorithm. SetKey only stores the text; SetAlgorithm
// converts it and loads it with the algorithm into the signing state, after
// removing whatever key was loaded before.
#include <errno.h>

#include "text/host_text.h"
#include "wrapper/gen_wrapper.h"
#include "wrapper/status.h"

namespace JWT {

int32_t CJWTGenWrapper::SetKey(const HostChar* key)
{
    if (HostLength(key) == 0) {
        ReleaseSecretHostText(m_keyText);
        m_keyText = nullptr;
        return JWT_OK;
    }
    if (CopyHostText(m_keyText, key) == nullptr)
        return JWT_ERR_NO_MEMORY;
    return JWT_OK;
}

int32_t CJWTGenWrapper::GetKey(const HostChar** key)
{
    if (key == nullptr)
        return JWT_ERR_INVALID;
    *key = m_keyText;
    return JWT_OK;
}

int32_t CJWTGenWrapper::SetAlgorithm(int32_t code)
{
    const int32_t opening = Opening();
    if (opening != JWT_OK)
        return opening;
    // A code the table does not hold is the algorithm none, except the
    // terminating code: a stored key takes it on to its refusal.
    const CAlgorithm* algorithm = FindAlgorithm(code);
    const bool keyed = algorithm != nullptr ? algorithm->family != Family::None : code == JWT_ALGORITHM_TERM;
    if (!keyed) {
        m_signer.Unload();
        return JWT_OK;
    }
    if (HostLength(m_keyText) == 0) {
        m_signer.Unload();
        return JWT_ERR_NO_KEY;
    }

    // Out of memory here, the key loaded before is still in place.
    const CNarrowText key = HostToNarrowSecret(m_keyText);
    const int32_t status = Opening(key);
    if (status != JWT_OK)
        return status;
    // Load removes the previous key first, whether it then accepts or not.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key.get());
    return MapLibraryResult(m_signer.Load(algorithm, bytes, key.get() != nullptr ? key.size() : 0));
}

int32_t CJWTGenWrapper::GetAlgorithm(int32_t* code)
{
    const int32_t status = Opening();
    if (status != JWT_OK)
        return status;
    if (code == nullptr)
        return JWT_ERR_INVALID;
    *code = m_signer.Algorithm().code;
    return JWT_OK;
}

} // namespace JWT
