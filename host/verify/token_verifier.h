// jwtgen verify: whether a parsed token is one to trust. The algorithm is
// the user's choice, never the token's alone: the header's "alg" must be
// one the user allows and one the key is for.
#ifndef JWTGEN_HOST_TOKEN_VERIFIER_H
#define JWTGEN_HOST_TOKEN_VERIFIER_H

#include <string>
#include <vector>

#include "host/shared/algorithms.h"
#include "host/verify/claim_check.h"
#include "host/verify/jwk_set.h"
#include "host/shared/token_decoder.h"
#include "host/verify/verify_key.h"

namespace jwtgen_host {

enum class Verdict {
    Valid,
    Invalid,  // a bad signature, an algorithm not allowed, or a failed claim check
    Failed,   // libcrypto could not check the signature
};

struct VerifyRequest {
    std::vector<const Algorithm*> allowed;  // what --alg lists, at least one
    const VerifyKey* key = nullptr;         // kind None when only "none" is allowed
    const JwkSet* keySet = nullptr;         // instead of key: the token's "kid" or algorithm picks one
    ClaimExpectations claims;
};

// Judges token by request. *used receives the algorithm it was checked by
// and, when usedKey is given, *usedKey the key (Valid only); *reason says
// why it is not valid, never quoting the token.
Verdict VerifyParsedToken(const ParsedToken& token, const VerifyRequest& request, const Algorithm** used,
    std::string* reason, const VerifyKey** usedKey = nullptr);

} // namespace jwtgen_host

#endif
