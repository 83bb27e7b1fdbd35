// Looking a claim up in the token object's claim set and learning the kind
// of its value, through the token library's public interface: it hands out
// a claim's value only as JSON text, and that text tells the kind.
#ifndef JWTGEN_WRAPPER_CLAIM_LOOKUP_H
#define JWTGEN_WRAPPER_CLAIM_LOOKUP_H

#include <stddef.h>
#include <stdint.h>

#include <memory>

#include <jansson.h>
#include <jwt.h>

#include "text/owned.h"

namespace JWT {

// The kind of a claim's value: one of the eight JSON kinds.
enum class ClaimKind { Object, Array, String, Integer, Real, True, False, Null };

// A claim found by name. Holds the value's compact JSON text with sorted
// keys (what the token library writes for it), except for a String claim
// found by a non-empty name, which holds its value only.
class CFoundClaim {
public:
    CFoundClaim() = default;
    CFoundClaim(const CFoundClaim&) = delete;
    CFoundClaim& operator=(const CFoundClaim&) = delete;

    ClaimKind kind() const { return m_kind; }
    const char* json() const { return m_json.get(); }
    size_t jsonLength() const { return m_json.size(); }

    // The low 32 bits of an Integer claim.
    int32_t LowBits() const;
    // The text of a String claim, valid while the claim set is unchanged.
    const char* StringValue() const { return m_string; }

private:
    friend int32_t FindClaim(jwt_t* token, const json_t* copy, const char* name, CFoundClaim* found);

    struct JsonRelease {
        void operator()(json_t* value) const { json_decref(value); }
    };

    // Takes the JSON text of the value found (from malloc) and its kind;
    // JWT_OK, or JWT_ERR_NO_MEMORY for no text.
    int32_t TakeJson(char* json);
    // Takes the kind of a value of the claim copy, and what the getters read
    // of it: a string's text, an integer, an object's JSON text.
    int32_t TakeValue(const json_t* value);

    ClaimKind m_kind = ClaimKind::Null;
    COwned<char> m_json;
    long long m_integer = 0;
    const char* m_string = nullptr;
    std::unique_ptr<json_t, JsonRelease> m_claims;  // a parsed copy of the claim set, for the empty name only
};

// Looks name up: JWT_OK with found filled in, JWT_ERR_NOT_FOUND (absent, or
// no name), or JWT_ERR_NO_MEMORY. While there is a claim copy (copy not
// null) it answers, holding the same values as the token library's set;
// otherwise the library is asked. The empty name is a claim like any other,
// but the token library reads an empty name as "the whole claim set", so
// there it is found in a parsed copy of the set.
int32_t FindClaim(jwt_t* token, const json_t* copy, const char* name, CFoundClaim* found);

} // namespace JWT

#endif
