// A token that verifiers will not take when it is made: expired already,
// with a "nbf" no earlier than its "exp", a time claim that is not a number,
// or an "iat" in the future. Signing one is most often a slip (--exp -1h
// for +1h, the two times swapped, "exp" as text in --json), so the command
// says so.
#ifndef JWTGEN_HOST_DEAD_TOKEN_H
#define JWTGEN_HOST_DEAD_TOKEN_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

// What makes the token dead at now, "" when nothing does. output is what
// the module gave: the compact token, or with dump its readable
// header.payload. Reads only "exp", "nbf" and "iat", so it never quotes a
// claim.
std::string DeadTokenProblem(const std::string& output, bool dump, int64_t now);

} // namespace jwtgen_host

#endif
