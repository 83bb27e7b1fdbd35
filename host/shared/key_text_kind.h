// Whether a key's text is a key in a format of its own (a PEM block or a
// JWK) rather than an HMAC secret. Keying an HMAC with the text of a public
// key is how a token is forged when a verifier lets the header pick the
// algorithm, so such text given as a secret is refused unless the user says
// it is meant.
#ifndef JWTGEN_HOST_KEY_TEXT_KIND_H
#define JWTGEN_HOST_KEY_TEXT_KIND_H

#include <stddef.h>

namespace jwtgen_host {

enum class KeyTextKind {
    Secret,  // nothing in it looks like a key format
    Pem,     // a "-----BEGIN ...-----" line: a key, a certificate, ...
    Jwk,     // a JSON object with a "kty" member: a JWK or a JWK set
};

// What text[0, size) looks like. Only looks: nothing is copied, so a
// secret leaves no unwiped trace.
KeyTextKind ClassifyKeyText(const char* text, size_t size);

// "a PEM block" or "a JWK", for messages; empty for Secret.
const char* KeyTextKindName(KeyTextKind kind);

} // namespace jwtgen_host

#endif
