// Whether bytes are a key in DER, the binary form of PEM. verify takes any
// bytes as an HMAC secret, so a DER public key must be told apart: keying
// an HMAC with a public key's bytes is the algorithm-confusion forgery, as
// with its PEM text.
#ifndef JWTGEN_HOST_DER_KEY_H
#define JWTGEN_HOST_DER_KEY_H

#include <stddef.h>

namespace jwtgen_host {

// True when OpenSSL reads bytes[0, size) whole as a DER public or private
// key or an X.509 certificate.
bool IsDerKey(const char* bytes, size_t size);

} // namespace jwtgen_host

#endif
