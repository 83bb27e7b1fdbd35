// Parsing a claim set's JSON text so that exhausted memory can never give a
// value other than the text's.
//
// Jansson 2.14's lexer copies each token into a buffer that starts at 16
// bytes and doubles; a failed growth is ignored there, so the token loses a
// byte (a string or number then differs from the text), loses its closing
// quote (the lexer then reads past its buffer) or trips an assertion, and
// the parse still succeeds. Our own build of Jansson carries a fix; the
// system's may not. A token of at most kSafeToken bytes never grows the
// buffer, and the buffer keeps its size from token to token: so a text with
// a longer token is read behind a string of padding whose growth comes
// first, before any byte of the text, and whose failure is seen in errno
// while nothing has cleared it yet (the lexer clears errno for every
// number). Every other allocation of a parse fails the parse.
#ifndef JWTGEN_WRAPPER_CLAIM_PARSE_H
#define JWTGEN_WRAPPER_CLAIM_PARSE_H

#include <stddef.h>

#include <jansson.h>

namespace JWT {

// The longest token (saved bytes, the byte that ends it included) that never
// grows the lexer's buffer.
constexpr size_t kSafeToken = 15;

// An upper bound of the bytes the lexer saves for the longest token of text.
size_t LongestToken(const char* text, size_t length);

struct CParseOutcome {
    size_t longestToken = 0;  // what LongestToken found
};

// The object text holds, parsed as the token library parses claims
// (json_loads with JSON_REJECT_DUPLICATES, an object only), as a new
// reference; null when the text is refused or memory ran out.
json_t* ParseClaims(const char* text, CParseOutcome* outcome);

// Whether the token library's own parse of a text with this longest token
// could drop a byte without failing, on a Jansson without the fix.
inline bool LibraryParseAtRisk(size_t longestToken) { return longestToken > kSafeToken; }

// Whether room for the library's own parse of such a text can be had now:
// its lexer takes up to twice the token while it grows, and the value once
// more. Asked for and given back at once.
bool RoomForLibraryParse(size_t longestToken);

} // namespace JWT

#endif
