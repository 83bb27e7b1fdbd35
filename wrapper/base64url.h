// base64url (RFC 4648, section 5) without padding or line breaks.
#ifndef JWTGEN_WRAPPER_BASE64URL_H
#define JWTGEN_WRAPPER_BASE64URL_H

#include <stddef.h>

#include <string>

namespace JWT {

// Number of characters that length bytes encode to.
size_t Base64UrlLength(size_t length);

// Appends the encoding of the bytes to out. May throw std::bad_alloc.
void AppendBase64Url(std::string& out, const void* bytes, size_t length);

} // namespace JWT

#endif
