// The one reader of claim texts: the object a text holds, parsed as the
// token library parses claims (json_loads with JSON_REJECT_DUPLICATES, an
// object only), so that what the cache takes is what the library takes.
// The texts claims usually are take the fast parse (plain_claim_parse.h);
// the rest json_loads.
#ifndef JWTGEN_WRAPPER_CLAIM_PARSE_H
#define JWTGEN_WRAPPER_CLAIM_PARSE_H

#include <jansson.h>

namespace JWT {

// A new reference to the object text holds; null when the text is refused
// or memory ran out. Never a value other than the text's: on a Jansson
// that needs it, through the guard (unfixed_jansson_guard.h).
json_t* ParseClaims(const char* text);

// The object of a parse, as the library takes it: anything else is
// released, and null.
json_t* ObjectOnly(json_t* parsed);

} // namespace JWT

#endif
