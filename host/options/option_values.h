// The pieces of an argument and the plain values options take. Nothing here
// knows which option is which: that is the option table's.
#ifndef JWTGEN_HOST_OPTION_VALUES_H
#define JWTGEN_HOST_OPTION_VALUES_H

#include <stdint.h>

#include <string>

namespace jwtgen_host {

// An argument that stands for an option rather than a value: "--..." or
// "-" and a letter. "-" alone (standard input), "-5m" (a time) and "-----BEGIN"
// (a PEM text) are values.
bool LooksLikeOption(const char* argument);

// The option's name as the user wrote it: "--sub" of "--sub=alice", "-P" of
// "-Prole=ops", with *value at what follows, or null. Never more, so a value
// (perhaps a secret) is never quoted.
std::string OptionName(const char* argument, const char** value);

// A whole decimal int32, optionally signed.
bool ParseInt32(const std::string& text, int32_t* value);

// "true" or "false" in any case, as --alg takes its names; 1 or 0.
bool ParseBoolean(const std::string& text, int32_t* value);

// NAME=VALUE at the first "="; false when there is none.
bool SplitAssignment(const std::string& text, std::string* name, std::string* value);

// Takes the value of an option that needs one (*value stays set when it
// followed "="): the next argument, unless that is an option itself. False
// with *error, which never quotes the next argument.
bool TakeValue(int argc, char** argv, int* i, const std::string& option, const char** value, std::string* error);

// Whether text is well-formed UTF-8.
bool IsUtf8(const std::string& text);

} // namespace jwtgen_host

#endif
