// jwtgen decode: the header and payload of a compact token, shown as JSON
// for a reader or for jq. Nothing is verified here; the module is not
// involved. jwtgen verify reads and shows a token the same way.
#ifndef JWTGEN_HOST_TOKEN_DECODER_H
#define JWTGEN_HOST_TOKEN_DECODER_H

#include <string>
#include <vector>

#include <jansson.h>

#include "host/shared/json_display.h"

namespace jwtgen_host {

// A compact token taken apart. Every part is kept as the token wrote it,
// so that a signature is checked over exactly those bytes.
struct ParsedToken {
    std::string signingInput;  // header.payload, as written
    std::string signature;     // the third part's bytes
    JsonValue header;          // an object
    JsonValue payload;         // an object, another JSON value, or null when the payload is not JSON
    std::string payloadBytes;
    JsonDisplay headerShown;
    JsonDisplay payloadShown;  // for a payload that is not JSON: its text, or its base64url, as a string
    // A phrase for each part not written in the one base64url compact
    // tokens allow ("the signature ends in ..."): decode shows such a token
    // with a warning, verify refuses it.
    std::vector<std::string> nonCanonical;
};

// A part's bytes as the command reads JSON: integers beyond 64 bits read
// again as reals, duplicate members taken (the last one counts), "\u0000"
// taken inside strings, and a text holding a raw NUL byte refused with
// *problem. A new reference, or null.
json_t* LoadJson(const std::string& bytes, json_error_t* problem);

// Takes token (surrounding white space ignored) apart. False with *error,
// which begins with "command: " and never quotes the token, for what is
// not a compact token whose header is a JSON object.
bool ParseToken(const std::string& token, const char* command, ParsedToken* parsed, std::string* error);

// The warnings a reader needs before trusting what is shown: a member name
// met twice, which readers resolve differently.
std::vector<std::string> TokenWarnings(const ParsedToken& parsed);

struct DecodedToken {
    std::string text;                   // what goes to standard output, ending in a newline
    std::string note;                   // with asJson: a line for standard error, else empty
    std::vector<std::string> warnings;  // lines for standard error
};

// The token as decode shows it. Plain: the header and payload as indented
// JSON, the times "exp", "nbf" and "iat" as UTC dates, and the line
// checked (ending in a newline). asJson: one JSON document
// {"header":...,"payload":...}, with note going to note instead.
DecodedToken ShowToken(const ParsedToken& parsed, bool asJson, const std::string& checked, const std::string& note);

// Decodes token for jwtgen decode: ParseToken, then ShowToken saying that
// nothing was checked.
bool DecodeToken(const std::string& token, bool asJson, DecodedToken* decoded, std::string* error);

} // namespace jwtgen_host

#endif
