// The claim set of a generator: the token library's set, which decides
// every refusal, and a cache of it, a Jansson object from which every read
// and the payload are answered (the library hands its set out only as text:
// a sorted dump and a heap copy for every token). Every change of claims
// goes through here, and only here are the library's claim operations
// called.
//
// Invariant: a cache that is not stale holds what the library's set holds,
// member for member and value for value. Checking builds compare the two
// after every change and stop at the first difference.
//
// A change the cache cannot follow exactly (the library failed part way,
// stored what the cache could not, or anything in doubt) marks the cache
// stale, and it is built again from the library's own text before the next
// read or token. A merge whose text the library's parse could have altered
// (see claim_parse.h) is checked against the members it was given; a member
// the library holds that is neither what the text gave nor what was there
// before is taken out of the library's set, and the merge is refused.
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
    CClaimSet() noexcept : m_cache(json_object()), m_stale(m_cache == nullptr) {}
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
    // Merges the members of the JSON object text holds: JWT_OK, or
    // JWT_ERR_EXISTS for every refusal, memory included.
    int32_t Merge(const char* text);
    // Removes name, or every claim for null or "".
    int32_t Delete(const char* name);

    // The claim of that name: JWT_OK, JWT_ERR_NOT_FOUND (absent or no name)
    // or JWT_ERR_NO_MEMORY (the cache could not be built again).
    int32_t Find(const char* name, CFoundClaim* found);
    // The whole set to write a payload from; null when the cache could not
    // be built again.
    const json_t* Current();
    // Checking builds: stops the process when a payload written from
    // Current() is not the library's text of its set.
    void CheckPayload(const char* text, size_t length) const;

private:
    // A string, an integer or a boolean as the library's adders take it.
    struct Staged;

    // The cache as it is, or built again from the library's text; false
    // when memory ran out.
    bool Fresh();
    bool Rebuild();
    // Stored in the cache first, then in the library's set, and taken back
    // from the cache when the library refuses; present is what the fresh
    // cache holds under name.
    int32_t Store(const char* name, const Staged& staged, json_t* present);
    int32_t StoreNumber(const char* name, const Staged& staged);
    // Takes parsed (a new reference), the object of text. True when the
    // library merged exactly that.
    bool MergeParsed(json_t* parsed, const char* text, size_t longestToken);
    bool Reconcile(json_t* truth);
    void MarkStale();
    // Checking builds: stops the process when the invariant does not hold.
    void Check() const;

    jwt_t* m_token = nullptr;
    json_t* m_cache;
    bool m_stale;
    // While the library's set may hold members a merge altered: the
    // members that merge was given (the cache holds the set before it).
    json_t* m_pending = nullptr;
    bool m_dropped = false;  // the last reconciling took a member out
};

} // namespace JWT

#endif
