// The curve of an EC key, as the JWS algorithms name curves: what signing
// (to say why a key is unfit) and verify (to match a key to ES*) both ask.
#ifndef JWTGEN_HOST_KEY_CURVE_H
#define JWTGEN_HOST_KEY_CURVE_H

#include <string>

#include <openssl/evp.h>

namespace jwtgen_host {

// The curve of an EC or EdDSA key by the name the algorithm table gives it
// ("P-256", "Ed25519"), else an EC group's own name; empty for explicit
// parameters and for keys of no curve.
std::string CurveOf(EVP_PKEY* key);

} // namespace jwtgen_host

#endif
