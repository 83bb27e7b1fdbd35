// The curve of an EC key, as the JWS algorithms name curves: what signing
// (to say why a key is unfit) and verify (to match a key to ES*) both ask.
#ifndef JWTGEN_HOST_KEY_CURVE_H
#define JWTGEN_HOST_KEY_CURVE_H

#include <string>

#include <openssl/evp.h>

namespace jwtgen_host {

// The curve of an EC key by the name the algorithms give it ("P-256" and
// the like), else the group's own name; empty for explicit parameters.
std::string CurveOf(EVP_PKEY* key);

} // namespace jwtgen_host

#endif
