// The guard for an unfixed Jansson: keeps claims exact where the Jansson a
// build links has no fix of its lexer.
//
// Why it exists: Jansson 2.14's lexer copies each token into a buffer that
// starts at 16 bytes and doubles, and ignores a failed growth of it (issue
// 362 upstream). The token then loses a byte (a string or number differs
// from the text), loses its closing quote (the lexer reads past its
// buffer) or trips an assertion, and the parse still succeeds. Every parse
// of a text with a long token, the token library's own included, can so
// give a value the text does not hold when memory runs out.
//
// What it does: our own parses of such texts go behind padding whose
// growth comes first and whose failure is seen (ParsePadded); before the
// library parses one, room for its growth is asked for; afterwards the
// members it was given are read back, each by its name, and one it holds
// altered is put back to what it was (CClaimSet's Repairing state). Only a
// long or empty name, which the library could store under another name,
// needs its whole set read. What it cannot close: memory that stays
// exhausted inside the library's own parse can still trip Jansson's
// assertion and end the process.
//
// When it can go: it is compiled only where the configure-time probe finds
// an unfixed Jansson (JWTGEN_JANSSON_NEEDS_GUARD); every Jansson our own
// builds link carries the fix (scripts/patches/jansson). Once issue 362 is
// fixed in the Jansson releases builds may use, delete this file and
// unfixed_jansson_{guard,lexer}.cpp, their lines in wrapper/CMakeLists.txt
// and the blocks that name JWTGEN_JANSSON_NEEDS_GUARD.
#ifndef JWTGEN_WRAPPER_UNFIXED_JANSSON_GUARD_H
#define JWTGEN_WRAPPER_UNFIXED_JANSSON_GUARD_H

#include <stddef.h>

#include <jansson.h>

namespace JWT {
namespace UnfixedJansson {

// The longest token (saved bytes, the byte that ends it included) that never
// grows the lexer's buffer.
constexpr size_t kSafeToken = 15;

// An upper bound of the bytes the lexer saves for the longest token of text.
size_t LongestToken(const char* text, size_t length);

// Whether a parse of a text with this longest token, or of text, could give
// other values than the text's.
inline bool ParseAtRisk(size_t longestToken) { return longestToken > kSafeToken; }
bool ParseAtRisk(const char* text);

// The object text holds (json_loads with JSON_REJECT_DUPLICATES, an object
// only), read so that a failed growth fails the parse; null when the text
// is refused or memory ran out.
json_t* ParsePadded(const char* text);

// Whether a name at the top of the object text holds is long enough that
// the library could store it under another name, or is empty.
bool NamesAtRisk(const char* text);

// Whether room for the library's own parse of a text with this longest
// token can be had now.
bool RoomForLibraryParse(size_t longestToken);

} // namespace UnfixedJansson
} // namespace JWT

#endif
