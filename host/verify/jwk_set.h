// A JWK Set (RFC 7517 section 5), as an issuer publishes its keys: jwtgen
// verify --jwks picks from it the key a token names by "kid", or the only
// key that fits the token's algorithm.
#ifndef JWTGEN_HOST_JWK_SET_H
#define JWTGEN_HOST_JWK_SET_H

#include <stddef.h>

#include <string>
#include <vector>

#include "host/shared/algorithms.h"
#include "host/verify/verify_key.h"

namespace jwtgen_host {

struct JwkSet {
    std::vector<VerifyKey> keys;      // the keys verify can use, in the set's order
    std::vector<std::string> passed;  // why each other key of the set was passed over
};

// Reads the JWK Set text[0, size), an object whose "keys" is an array of
// JWKs, into *set. A key verify cannot use (another "kty" or "use", a
// curve it has no algorithm for) is passed over, as RFC 7517 asks, with
// the reason in set->passed. False with *error for text that is no JWK Set.
bool ReadJwkSet(const char* text, size_t size, JwkSet* set, std::string* error);

// The key of set to check a token signed with algorithm by: the one whose
// "kid" is kid when the token names one (hasKid), else the only key that
// fits algorithm. Null with *reason, which never quotes the token's kid.
const VerifyKey* ChooseJwk(const JwkSet& set, const Algorithm& algorithm, bool hasKid, const std::string& kid,
    std::string* reason);

} // namespace jwtgen_host

#endif
