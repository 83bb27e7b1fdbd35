#include "wrapper/claim_copy.h"

#include <stdint.h>

#include "wrapper/status.h"

namespace JWT {
namespace {

// The length of text when it is all ASCII, which is UTF-8 as it stands and
// needs no check of Jansson's; SIZE_MAX otherwise.
size_t AsciiLength(const char* text)
{
    size_t length = 0;
    for (; text[length] != '\0'; ++length)
        if (static_cast<unsigned char>(text[length]) >= 0x80)
            return SIZE_MAX;
    return length;
}

} // namespace

json_t* CClaimCopy::NewString(const char* value)
{
    if (value == nullptr)
        return nullptr;
    const size_t length = AsciiLength(value);
    return length != SIZE_MAX ? json_stringn_nocheck(value, length) : json_string(value);
}

CClaimCopy::~CClaimCopy()
{
    json_decref(m_replaced);
    json_decref(m_claims);
}

bool CClaimCopy::Stage(const char* name, json_t* value, const char* text)
{
    // Every stage is settled before the next; should one not be, what it
    // replaced is still released.
    json_decref(m_replaced);
    m_replaced = nullptr;
    m_stagedName = nullptr;
    m_unfollowed = false;
    if (m_claims == nullptr) {
        json_decref(value);
        return true;
    }
    const size_t nameLength = name != nullptr ? AsciiLength(name) : SIZE_MAX;
    json_t* replaced = name != nullptr ? json_incref(json_object_get(m_claims, name)) : nullptr;
    // Either setter releases the value when it fails.
    const int set = value == nullptr || name == nullptr ? -1
                    : nameLength != SIZE_MAX        ? json_object_setn_new_nocheck(m_claims, name, nameLength, value)
                                                    : json_object_set_new(m_claims, name, value);
    if (set == 0) {
        m_stagedName = name;
        m_replaced = replaced;
        return true;
    }
    if (name == nullptr)
        json_decref(value);
    json_decref(replaced);
    if (RefusalMeansNoMemory(name, text))
        return false;
    m_unfollowed = true;
    return true;
}

void CClaimCopy::Settle(bool stored)
{
    if (m_unfollowed) {
        m_unfollowed = false;
        if (stored)
            Drop();
        return;
    }
    if (m_stagedName == nullptr)
        return;
    const char* const name = m_stagedName;
    json_t* const replaced = m_replaced;
    m_stagedName = nullptr;
    m_replaced = nullptr;
    if (stored) {
        json_decref(replaced);
        return;
    }
    // Putting a value back under a name that is present allocates nothing.
    if (replaced == nullptr)
        json_object_del(m_claims, name);
    else if (json_object_set_new(m_claims, name, replaced) != 0)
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
