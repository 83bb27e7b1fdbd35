// The key jwtgen verify checks a signature with: an HMAC secret, or the
// public half of an RSA or EC key read from PEM text (a public key, a
// certificate, or a private key) or from a JWK (host/verify/jwk_key.h).
#ifndef JWTGEN_HOST_VERIFY_KEY_H
#define JWTGEN_HOST_VERIFY_KEY_H

#include <stddef.h>

#include <memory>
#include <string>

#include <openssl/evp.h>

#include "host/shared/algorithms.h"
#include "host/platform/secret_buffer.h"
#include "host/shared/key_curve.h"
#include "host/shared/openssl_owned.h"

namespace jwtgen_host {

struct VerifyKey {
    KeyKind kind = KeyKind::None;  // None: no key was given
    SecretBuffer<char> secret;     // Secret: the HMAC key's bytes
    std::unique_ptr<EVP_PKEY, FreeKey> publicKey;  // Rsa, Ec
    int bits = 0;                  // Rsa: the modulus's
    std::string curve;             // Ec: "P-256", "P-384", "P-521", or the group's own name
    // A JWK's: the one algorithm it is for ("alg"; empty: any that fits its
    // kind), and its "kid", shown in messages only when kidShown.
    std::string algorithm;
    std::string kid;
    bool kidShown = false;
};

// Makes key the holder of publicKey (which may be null) and sets its kind,
// and its size or curve, from it. False for null or a type verify checks
// no algorithm with, the key still held for a message to name its type.
bool TakePublicKey(EVP_PKEY* publicKey, VerifyKey* key);

// Reads the first public key, certificate or private key of the PEM text
// text[0, size) into *key. False with *error, which never quotes the text.
bool ReadPublicKey(const char* text, size_t size, VerifyKey* key, std::string* error);

// "an RSA key of 2048 bits", "an EC key on P-256", "an HMAC secret", with
// a JWK's "kid" after it, for messages.
std::string DescribeKey(const VerifyKey& key);

// Whether key checks signatures of algorithm, as jwtgen signs them: an
// HMAC secret for HS*, an RSA key of 2048 bits or more for RS*, a key on
// the curve the algorithm names for ES*; and of a JWK with an "alg", that
// algorithm only. False with *why, a phrase.
bool KeyFits(const Algorithm& algorithm, const VerifyKey& key, std::string* why);

} // namespace jwtgen_host

#endif
