// One JSON Web Key (RFC 7517, RFC 7518 section 6) as jwtgen verify checks
// signatures with: the public half of an RSA key, an EC key on P-256,
// P-384 or P-521, or the bytes of an HMAC key ("oct"), which may be any
// bytes at all.
#ifndef JWTGEN_HOST_JWK_KEY_H
#define JWTGEN_HOST_JWK_KEY_H

#include <stddef.h>

#include <memory>
#include <string>

#include <jansson.h>

#include "host/verify/verify_key.h"

namespace jwtgen_host {

// Reads the JWK object jwk into *key, with its "kid" and "alg". A "use"
// other than "sig", a "key_ops" without "verify", or a member that is
// missing or not canonical base64url is refused. The key's size and curve
// are left to KeyFits, which refuses them as it refuses a PEM key's. False
// with *error, a phrase that never quotes key material.
bool ReadJwk(const json_t* jwk, VerifyKey* key, std::string* error);

// A key file's JSON: its strings (an "oct" key's "k", a private key's "d")
// are wiped when it goes.
struct DropKeyJson {
    void operator()(json_t* value) const;
};
using KeyJson = std::unique_ptr<json_t, DropKeyJson>;

// The JSON text text[0, size) as a key file is read: a member name given
// twice, where readers differ in which they take, is refused. Null with
// *error, which never quotes the text.
KeyJson LoadKeyJson(const char* text, size_t size, std::string* error);

} // namespace jwtgen_host

#endif
