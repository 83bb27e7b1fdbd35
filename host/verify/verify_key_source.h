// The key jwtgen verify's options name, read: an HMAC secret as text or as
// base64url bytes, a PEM or JWK key file, or a JWK Set.
#ifndef JWTGEN_HOST_VERIFY_KEY_SOURCE_H
#define JWTGEN_HOST_VERIFY_KEY_SOURCE_H

#include <string>

#include "host/verify/jwk_set.h"
#include "host/verify/verify_options.h"
#include "host/verify/verify_key.h"

namespace jwtgen_host {

struct VerifyKeys {
    VerifyKey key;      // the one key; kind None for a set, or when only none is allowed
    JwkSet set;         // --jwks
    bool isSet = false;
};

// Whether --alg lists an algorithm that takes keys of kind.
bool AllowsKeyKind(const VerifyOptions& options, KeyKind kind);

// Whether an algorithm --alg lists checks with a public key (RS*, PS*,
// ES*, EdDSA).
bool AllowsPublicKey(const VerifyOptions& options);

// Reads the key options.shared.key.source names into *keys. False with *error, a
// message that names the option and never quotes the key.
bool LoadVerifyKeys(const VerifyOptions& options, VerifyKeys* keys, std::string* error);

} // namespace jwtgen_host

#endif
