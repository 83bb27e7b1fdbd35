// The base64url of a token's parts, without padding, as compact tokens
// write it.
#ifndef JWTGEN_HOST_BASE64URL_H
#define JWTGEN_HOST_BASE64URL_H

#include <string>

namespace jwtgen_host {

// The bytes that text encodes; false for a character outside the
// base64url alphabet or a length no encoding has. Trailing "=" padding,
// which compact tokens leave out, is accepted, and so are unused low bits
// that are not zero: decode shows what others wrote.
bool DecodeBase64Url(const std::string& text, std::string* bytes);

// Why text, which DecodeBase64Url takes, is not the one encoding of its
// bytes that compact tokens allow (RFC 7515 section 2, RFC 4648 section
// 3.5): a phrase, or "" when it is. A token spelled another way is another
// text for the same token, which a deny-list or replay cache keyed on the
// text would not recognise.
std::string NonCanonicalBase64Url(const std::string& text);

} // namespace jwtgen_host

#endif
