// jwtgen decode: the header and payload of a compact token, shown as JSON
// for a reader or for jq. Nothing is verified; the module is not involved.
#ifndef JWTGEN_HOST_TOKEN_DECODER_H
#define JWTGEN_HOST_TOKEN_DECODER_H

#include <string>

namespace jwtgen_host {

struct DecodedToken {
    std::string text;  // what goes to standard output, ending in a newline
    std::string note;  // with asJson: a line for standard error, else empty
};

// Decodes token (surrounding white space ignored). Plain: the header and
// payload as indented JSON, the times "exp", "nbf" and "iat" as UTC dates,
// and a line saying that the signature was not checked. asJson: one JSON
// document {"header":...,"payload":...}, the line going to note. False
// with *error, which never quotes the token, for what is not a compact
// token.
bool DecodeToken(const std::string& token, bool asJson, DecodedToken* decoded, std::string* error);

} // namespace jwtgen_host

#endif
