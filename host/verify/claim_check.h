// The claims jwtgen verify checks once a signature holds: the times "exp"
// and "nbf" against a clock, and "iss", "sub" and "aud" against what the
// user expects.
#ifndef JWTGEN_HOST_CLAIM_CHECK_H
#define JWTGEN_HOST_CLAIM_CHECK_H

#include <stdint.h>

#include <string>

#include <jansson.h>

namespace jwtgen_host {

struct ExpectedClaim {
    bool given = false;
    std::string value;
};

struct ClaimExpectations {
    int64_t now = 0;     // epoch seconds
    int64_t leeway = 0;  // seconds of clock skew forgiven either way
    ExpectedClaim issuer;
    ExpectedClaim subject;
    ExpectedClaim audience;  // "aud" is that text, or an array holding it
};

// Whether payload (any JSON value; claims only in an object) meets
// expected. False with *failure, a phrase naming the claim and why. A time
// claim that is present must be a number; one that is absent is not
// checked.
bool CheckClaims(const json_t* payload, const ClaimExpectations& expected, std::string* failure);

} // namespace jwtgen_host

#endif
