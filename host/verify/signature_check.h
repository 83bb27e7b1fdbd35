// Checking a compact token's signature with libcrypto, for jwtgen verify:
// the module builds tokens and checks none.
#ifndef JWTGEN_HOST_SIGNATURE_CHECK_H
#define JWTGEN_HOST_SIGNATURE_CHECK_H

#include <string>

#include "host/shared/algorithms.h"
#include "host/verify/verify_key.h"

namespace jwtgen_host {

enum class SignatureCheck {
    Valid,
    Invalid,  // *why says how: a different MAC, a signature of the wrong width, ...
    Failed,   // libcrypto could not check it (memory, a missing digest)
};

// Checks signature (its bytes) over signingInput ("header.payload" as
// written) by algorithm with key, which KeyFits has passed. An HMAC is
// compared in constant time; an ECDSA signature must be R||S of exactly
// the curve's width, as compact tokens write it, never DER.
SignatureCheck CheckSignature(const Algorithm& algorithm, const VerifyKey& key, const std::string& signingInput,
    const std::string& signature, std::string* why);

} // namespace jwtgen_host

#endif
