// A fast parse of the texts claims usually are, built without Jansson's
// lexer, which copies every token through a buffer and checks every byte
// as UTF-8: on an ID token's claims it takes a fifth to a quarter off a
// fresh token (bench/RESULTS.md). Taken is only what this builds exactly as
// json_loads does: objects and arrays, strings of printable ASCII without
// escapes, of any length, integers of up to 18 digits, true, false and
// null, between JSON's whitespace. Anything else, every error and every
// duplicate name included, is left to json_loads, which decides: this
// refuses nothing itself. No token goes through a lexer's buffer, so what
// it takes is exact on every Jansson.
#ifndef JWTGEN_WRAPPER_PLAIN_CLAIM_PARSE_H
#define JWTGEN_WRAPPER_PLAIN_CLAIM_PARSE_H

#include <jansson.h>

namespace JWT {

// The object text holds (a new reference), or null: *noMemory then tells
// memory running out from a text left to json_loads.
json_t* ParsePlainClaims(const char* text, bool* noMemory);

} // namespace JWT

#endif
