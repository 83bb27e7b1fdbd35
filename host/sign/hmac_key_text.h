// The key text given for an HMAC algorithm must be a secret, not a key of
// another format: keying a MAC with a public key's PEM text is how tokens
// are forged against a verifier that lets the header pick the algorithm.
#ifndef JWTGEN_HOST_HMAC_KEY_TEXT_H
#define JWTGEN_HOST_HMAC_KEY_TEXT_H

#include <stddef.h>

#include <string>

#include "host/sign/sign_options.h"

namespace jwtgen_host {

// True when text[0, size) (UTF-8) may key options.algorithm: it is no HMAC
// algorithm, the text is no PEM block or JWK, or --secret-is-text says it
// is meant. Otherwise false with *error, which never quotes the text.
bool AcceptHmacKeyText(const SignOptions& options, const char* text, size_t size, std::string* error);

} // namespace jwtgen_host

#endif
