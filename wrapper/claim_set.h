// The claim set of a generator: the token library's set, which decides
// every refusal, and a cache of it, a Jansson object from which every read
// and the payload are answered (the library hands its set out only as text:
// a sorted dump and a heap copy for every token). Every change of claims
// goes through here, and only here are the library's claim operations
// called. Reads never change the library's set.
//
// The cache is in one of three states; what holds in each, checked by the
// checking builds after every change:
//   Fresh      the cache holds what the library's set holds, member for
//              member and value for value.
//   Stale      the library failed part way, or the cache could not follow:
//              the cache says nothing, the library's set holds only what
//              the host gave, and the cache is built again from its text
//              before the next read or token.
//   Repairing  (only with the guard for an unfixed Jansson) the library's
//              own parse altered members of a merge, or they could not be
//              read back: the cache and the library agree on every name
//              but those in doubt, and for those the cache holds what the
//              library must be brought back to (absent where the cache has
//              none). A read settles the names the library already holds
//              rightly; while others are left, reads are refused until the
//              next change has put them back.
#ifndef JWTGEN_WRAPPER_CLAIM_SET_H
#define JWTGEN_WRAPPER_CLAIM_SET_H

#include <stddef.h>
#include <stdint.h>

#include <jansson.h>
#include <jwt.h>

#include "wrapper/claim_lookup.h"

namespace JWT {

class CClaimSet {
public:
    CClaimSet() noexcept : m_cache(json_object()), m_state(m_cache != nullptr ? State::Fresh : State::Stale) {}
    CClaimSet(const CClaimSet&) = delete;
    CClaimSet& operator=(const CClaimSet&) = delete;
    ~CClaimSet();

    // The token object whose set this is; the caller owns it, and detaches
    // it (null) before releasing it.
    void Attach(jwt_t* token) { m_token = token; }

    // Stores as the token library's adders do: a string replaces any other
    // kind; an integer or boolean replaces only a value whose low 32 bits
    // are all ones. Status codes; JWT_ERR_NO_MEMORY when memory ran out and
    // nothing changed.
    int32_t StoreString(const char* name, const char* value);
    int32_t StoreInteger(const char* name, int32_t value);
    int32_t StoreBoolean(const char* name, bool value);
    // Merges the members of the JSON object text holds: JWT_OK with the
    // text's values, or JWT_ERR_EXISTS for every refusal, memory included,
    // with every other claim as it was.
    int32_t Merge(const char* text);
    // Removes name, or every claim for null or "".
    int32_t Delete(const char* name);

    // The claim of that name: JWT_OK, JWT_ERR_NOT_FOUND (absent or no name)
    // or JWT_ERR_NO_MEMORY (the cache could not be built again, or members
    // wait to be put back).
    int32_t Find(const char* name, CFoundClaim* found);
    // The whole set to write a payload from; null when the cache could not
    // be built again or members wait to be put back.
    const json_t* Current();
    // Checking builds: stops the process when a payload written from
    // Current() is not the library's text of its set.
    void CheckPayload(const char* text, size_t length) const;

private:
    enum class State { Fresh, Stale, Repairing };

    // A string, an integer or a boolean as the library's adders take it.
    struct Staged;

    // Before a read: a stale cache built again from the library's text;
    // false when the cache cannot answer.
    bool Readable();
    // Before a change: Readable, and members in doubt put back.
    bool Settled();
    bool Rebuild();
    // Stored in the cache first, then in the library's set, and taken back
    // from the cache when the library refuses; present is what the fresh
    // cache holds under name.
    int32_t Store(const char* name, const Staged& staged, json_t* present);
    int32_t StoreNumber(const char* name, const Staged& staged);
    // Takes parsed (a new reference), the object of text. True when the
    // library merged exactly that.
    bool MergeParsed(json_t* parsed, const char* text);
    void MarkStale();
    // Checking builds: stops the process when the state's invariant does
    // not hold.
    void Check() const;

#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    // In unfixed_jansson_guard.cpp.
    bool GuardedMerge(json_t* parsed, const char* text, size_t longestToken);
    bool FollowMember(const char* name, json_t* given);
    void FollowWholeSet(json_t* parsed);
    void Doubt(const char* name, json_t* offered);
    bool Settle(const char* name, json_t* offered, bool mayChange);
    bool Repair(bool mayChange);
    bool FindStrays();
    void ForgetDoubts();
    bool InDoubt(const char* name) const;
    void CheckRepairing() const;
#endif

    jwt_t* m_token = nullptr;
    json_t* m_cache;
    State m_state;
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    // Repairing: the names in doubt, each with what a merge offered for it
    // ([value], or [] for nothing), and whether the library's set may also
    // hold a member under a name no one gave (a long name that lost a byte).
    json_t* m_doubts = nullptr;
    bool m_straysInDoubt = false;
    // The value the last merge at risk offered for the empty name, kept
    // until the cache is fresh again.
    json_t* m_emptyOffered = nullptr;
#endif
};

} // namespace JWT

#endif
