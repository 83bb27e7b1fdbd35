// The claim set as the payload is written from it: a Jansson object that the
// generator keeps beside its token object and changes in the same way after
// every change the token library has accepted. The library hands its own
// object out only as text (a sorted dump and a heap copy for every token);
// this one is read in place by CPayloadWriter.
//
// When a change cannot be followed for certain (memory ran out here, or the
// library failed after it may have changed part of its set), the copy is
// dropped, and the payload comes from the library's own text until the
// claim set is emptied again.
#ifndef JWTGEN_WRAPPER_CLAIM_COPY_H
#define JWTGEN_WRAPPER_CLAIM_COPY_H

#include <stdint.h>

#include <jansson.h>

namespace JWT {

class CClaimCopy {
public:
    // The copy of a new, empty claim set.
    CClaimCopy() noexcept : m_claims(json_object()) {}
    CClaimCopy(const CClaimCopy&) = delete;
    CClaimCopy& operator=(const CClaimCopy&) = delete;
    ~CClaimCopy() { json_decref(m_claims); }

    // The copy, or null when it was dropped.
    const json_t* get() const { return m_claims; }

    // The library stored a string, an integer or a boolean under name.
    void SetString(const char* name, const char* value) { Set(name, json_string(value)); }
    void SetInteger(const char* name, int32_t value) { Set(name, json_integer(value)); }
    void SetBoolean(const char* name, bool value) { Set(name, json_boolean(value)); }
    // The library merged the members of the object it parsed from the same
    // text as claims (which stays the caller's).
    void Update(json_t* claims);
    // The library removed name, or every claim.
    void Delete(const char* name);
    void Clear();
    // The library's set may now differ from the copy in a way not known here.
    void Drop();

private:
    void Set(const char* name, json_t* value);

    json_t* m_claims;
};

} // namespace JWT

#endif
