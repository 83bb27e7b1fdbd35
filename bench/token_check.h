// Every token the benchmark times is first checked here, with the suite's
// independent verifier (tests/support/verify.*, OpenSSL alone): three
// segments, a header naming the algorithm, a payload holding exactly the
// benchmark's claims (or those of a claim set), and a signature that verifies with the public key (or
// equals the HMAC recomputed).
#ifndef JWTGEN_BENCH_TOKEN_CHECK_H
#define JWTGEN_BENCH_TOKEN_CHECK_H

#include <string>

#include "claim_sets.h"
#include "family.h"

namespace jwtgen_bench {

// Empty when the token is good; otherwise what is wrong with it. A null set
// is the benchmark's 12 claims.
std::string CheckToken(const std::string& token, Family family, const char* algorithm,
                       const ClaimSet* set = nullptr);

} // namespace jwtgen_bench

#endif
