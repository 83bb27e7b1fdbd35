// The signing algorithms by name, as --alg takes them and the module's
// codes name them, with the key each one needs.
#ifndef JWTGEN_HOST_ALGORITHMS_H
#define JWTGEN_HOST_ALGORITHMS_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

enum class KeyKind { None, Secret, Rsa, Ec };

struct Algorithm {
    const char* name;  // as the header's "alg" writes it
    int32_t code;      // for SetAlgorithm
    KeyKind key;
    const char* digest;  // "SHA256" and the like, as libcrypto names it; null for none
    const char* curve;   // ES*: the curve its keys must be on, "P-256" and the like; else null
};

// The algorithm called name, compared without regard to case; null for
// none of them.
const Algorithm* FindAlgorithm(const std::string& name);

// For the name of a JWS algorithm (RFC 7518, RFC 8037) that jwtgen does not
// support, exactly as a header writes it, what it is: "RSASSA-PSS" for
// PS256 and the like; else null. A user who names one meant it.
const char* UnsupportedAlgorithmKind(const std::string& name);

// "none, HS256, ..., ES512", for messages and help.
std::string AlgorithmNames();

} // namespace jwtgen_host

#endif
