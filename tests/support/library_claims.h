// The claim set as the token library itself holds it (jwt_get_grants_json
// with no name), for the token object the module made last: the view
// against which the module's payload and dump are held. A program that
// compiles library_claims.cpp in interposes the library's jwt_new (declare
// it with INTERPOSES jwt_new), which remembers the token object and makes
// it with the library's own.
#ifndef JWTGEN_TESTS_SUPPORT_LIBRARY_CLAIMS_H
#define JWTGEN_TESTS_SUPPORT_LIBRARY_CLAIMS_H

#include <string>

namespace jwtgen_test {

// The token object the module made last (for the generator made last).
void* LastLibraryToken();

// The library's text of the set of that token object, or "(no text)".
std::string LibraryClaims(void* token);

// A function of the token library, looked up from the module (the library
// is its dependency, outside this program's scope); null when absent.
void* LibraryFunction(const char* name);

} // namespace jwtgen_test

#endif
