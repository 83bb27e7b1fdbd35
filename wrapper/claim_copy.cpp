#include "wrapper/claim_copy.h"

namespace JWT {

void CClaimCopy::Set(const char* name, json_t* value)
{
    if (m_claims == nullptr) {
        json_decref(value);
        return;
    }
    // json_object_set_new releases the value when it fails.
    if (json_object_set_new(m_claims, name, value) != 0)
        Drop();
}

void CClaimCopy::Update(json_t* claims)
{
    if (m_claims != nullptr && json_object_update(m_claims, claims) != 0)
        Drop();
}

void CClaimCopy::Delete(const char* name)
{
    if (m_claims != nullptr)
        json_object_del(m_claims, name);
}

void CClaimCopy::Clear()
{
    // Both sets are empty now, so a dropped copy can be taken up again.
    if (m_claims == nullptr)
        m_claims = json_object();
    else
        json_object_clear(m_claims);
}

void CClaimCopy::Drop()
{
    json_decref(m_claims);
    m_claims = nullptr;
}

} // namespace JWT
