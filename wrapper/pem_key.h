// Reading an unencrypted PEM private key from memory: PKCS #8 ("PRIVATE
// KEY") and the traditional RSA and EC forms, each with the decoders for
// its form. A key that needs a pass phrase is refused at once; nothing
// ever asks for one.
#ifndef JWTGEN_WRAPPER_PEM_KEY_H
#define JWTGEN_WRAPPER_PEM_KEY_H

#include <stddef.h>

#include <openssl/evp.h>

namespace JWT {

// The first private key in the text, or null. wanted ("RSA" or "EC", or
// null) is the key type the caller needs: it is decoded first with the
// decoders for that type, but a key of another type may still come back,
// exactly when it would without the hint. Every decoded copy of the key
// bytes is cleansed before it is released.
EVP_PKEY* ReadPrivateKeyPem(const unsigned char* text, size_t length, const char* wanted);

} // namespace JWT

#endif
