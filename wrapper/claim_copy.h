// The claim set as the payload is written from it: a Jansson object that the
// generator keeps beside its token object and changes in the same way as the
// token library changes its own. The library hands its object out only as
// text (a sorted dump and a heap copy for every token); this one is read in
// place by CPayloadWriter.
//
// A claim is stored here first and kept or taken back once the library has
// answered, so that memory running out here is reported as such and leaves
// both sets as they were. Where the library's set may have changed in a way
// not known here (it failed part way through a merge, or stored what this
// copy could not), the copy is dropped, and the payload comes from the
// library's own text until the claim set is emptied again.
#ifndef JWTGEN_WRAPPER_CLAIM_COPY_H
#define JWTGEN_WRAPPER_CLAIM_COPY_H

#include <stdint.h>

#include <jansson.h>

#include "wrapper/claim_store.h"

namespace JWT {

class CClaimCopy {
public:
    // The copy of a new, empty claim set.
    CClaimCopy() noexcept : m_claims(json_object()) {}
    CClaimCopy(const CClaimCopy&) = delete;
    CClaimCopy& operator=(const CClaimCopy&) = delete;
    ~CClaimCopy();

    // The copy, or null when it was dropped.
    const json_t* get() const { return m_claims; }

    // Before the library stores a string, an integer or a boolean under
    // name. False when memory ran out here: nothing has changed, and the
    // store is to be reported as failed for memory without asking the
    // library. name must stay valid until Settle.
    bool StageString(const char* name, const char* value) { return Stage(name, NewString(value), value); }
    bool StageInteger(const char* name, int32_t value) { return Stage(name, json_integer(value), ""); }
    bool StageBoolean(const char* name, bool value) { return Stage(name, json_boolean(value), ""); }
    // What the copy held under the staged name before the stage; unknown
    // when there is no copy or nothing was staged.
    CPriorClaim Prior() const { return m_stagedName != nullptr ? CPriorClaim{true, m_replaced} : CPriorClaim{}; }
    // After the library's answer: keeps the staged claim when the library
    // stored its own, takes it back when the library refused.
    void Settle(bool stored);

    // The library merged the members of the object it parsed from the same
    // text as claims (which stays the caller's).
    void Update(json_t* claims);
    // The library removed name, or every claim.
    void Delete(const char* name);
    void Clear();
    // The library's set may now differ from the copy in a way not known here.
    void Drop();

private:
    static json_t* NewString(const char* value);
    bool Stage(const char* name, json_t* value, const char* text);

    json_t* m_claims;
    // The claim staged and what it replaced (null when the name was absent).
    const char* m_stagedName = nullptr;
    json_t* m_replaced = nullptr;
    // Nothing could be staged for a name or text the JSON layer refuses; if
    // the library stores it all the same, the copy cannot follow.
    bool m_unfollowed = false;
};

} // namespace JWT

#endif
