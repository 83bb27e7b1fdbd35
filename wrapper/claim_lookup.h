// Looking a claim up in the token object's claim set and learning the kind
// of its value, through the token library's public interface: it hands out
// a claim's value only as JSON text, and that text tells the kind.
#ifndef JWTGEN_WRAPPER_CLAIM_LOOKUP_H
#define JWTGEN_WRAPPER_CLAIM_LOOKUP_H

#include <stddef.h>
#include <stdint.h>

#include <jansson.h>
#include <jwt.h>

namespace JWT {

enum class ClaimKind { Absent, Object, Array, String, Integer, Real, True, False, Null, NoMemory };

// A claim found by name, or the reason none was. Holds the value's compact
// JSON text with sorted keys (what the token library writes for it), except
// for a String claim found by a non-empty name, which holds its value only.
class CFoundClaim {
public:
    CFoundClaim() = default;
    CFoundClaim(const CFoundClaim&) = delete;
    CFoundClaim& operator=(const CFoundClaim&) = delete;
    ~CFoundClaim();

    ClaimKind kind() const { return m_kind; }
    // JWT_OK when a claim was found; otherwise why none was.
    int32_t LookupStatus() const;
    const char* json() const { return m_json; }
    size_t jsonLength() const { return m_jsonLength; }

    // The low 32 bits of an Integer claim.
    int32_t LowBits() const;
    // The text of a String claim, valid while the claim set is unchanged.
    const char* StringValue() const { return m_string; }

private:
    friend void FindClaim(jwt_t* token, const char* name, CFoundClaim* found);

    ClaimKind m_kind = ClaimKind::Absent;
    char* m_json = nullptr;
    size_t m_jsonLength = 0;
    const char* m_string = nullptr;
    json_t* m_claims = nullptr;  // a parsed copy of the claim set, for the empty name only
};

// Looks name up. The empty name is a claim like any other, but the token
// library reads an empty name as "the whole claim set", so it is found in a
// parsed copy of the set.
void FindClaim(jwt_t* token, const char* name, CFoundClaim* found);

} // namespace JWT

#endif
