// A claim looked up by name in the claim set's cache (CClaimSet), with the
// kind of its value and what the getters read of it.
#ifndef JWTGEN_WRAPPER_CLAIM_LOOKUP_H
#define JWTGEN_WRAPPER_CLAIM_LOOKUP_H

#include <stddef.h>
#include <stdint.h>

#include <jansson.h>

#include "text/owned.h"

namespace JWT {

// The flags with which the token library writes its claim set and each
// value in it, as json_dumps takes them.
constexpr size_t kLibraryDumpFlags = JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY;

// The low 32 bits of an integer claim, whatever the width it was read at:
// what GetClaim hands out, and what decides whether an adder may replace it.
inline int32_t LowBits(long long value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

// The kind of a claim's value: one of the eight JSON kinds, each Jansson's
// own type, so that a value's kind is its json_typeof.
enum class ClaimKind {
    Object = JSON_OBJECT, Array = JSON_ARRAY, String = JSON_STRING, Integer = JSON_INTEGER,
    Real = JSON_REAL, True = JSON_TRUE, False = JSON_FALSE, Null = JSON_NULL
};

class CFoundClaim {
public:
    CFoundClaim() = default;
    CFoundClaim(const CFoundClaim&) = delete;
    CFoundClaim& operator=(const CFoundClaim&) = delete;

    ClaimKind kind() const { return m_kind; }
    // An Object claim's compact JSON text with sorted keys (what the token
    // library writes for it).
    const char* json() const { return m_json.get(); }
    size_t jsonLength() const { return m_json.size(); }

    // The low 32 bits of an Integer claim.
    int32_t LowBits() const { return JWT::LowBits(m_integer); }
    // The text of a String claim, valid while the claim set is unchanged.
    const char* StringValue() const { return m_string; }

    // Takes the kind of value and what the getters read of it; JWT_OK, or
    // JWT_ERR_NO_MEMORY when an object's text could not be written.
    int32_t Take(const json_t* value);

private:
    ClaimKind m_kind = ClaimKind::Null;
    COwned<char> m_json;
    long long m_integer = 0;
    const char* m_string = nullptr;
};

} // namespace JWT

#endif
