// The claims JSON of --json, checked in the command before the module sees
// it: the module answers every refusal of it with one status, so only here
// can the user learn where the text is wrong and why.
#ifndef JWTGEN_HOST_CLAIMS_JSON_H
#define JWTGEN_HOST_CLAIMS_JSON_H

#include <string>

namespace jwtgen_host {

// True when text (UTF-8) is one JSON object with unique member names, read
// as the module reads it. Otherwise false with *problem: "line L, column C:
// <Jansson's reason>", or what the text is instead of an object.
bool CheckClaimsJson(const std::string& text, std::string* problem);

} // namespace jwtgen_host

#endif
