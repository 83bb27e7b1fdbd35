// The base64url of a token's parts, without padding, as compact tokens
// write it.
#ifndef JWTGEN_HOST_BASE64URL_H
#define JWTGEN_HOST_BASE64URL_H

#include <string>

namespace jwtgen_host {

// The bytes that text encodes; false for a character outside the
// base64url alphabet or a length no encoding has. Trailing "=" padding,
// which compact tokens leave out, is accepted.
bool DecodeBase64Url(const std::string& text, std::string* bytes);

} // namespace jwtgen_host

#endif
