// Text between the command line (UTF-8) and the module (UTF-16 host text).
// Conversion is strict: input that is not well-formed UTF-8 is refused
// rather than patched, so what the module receives is what the user typed.
#ifndef JWTGEN_HOST_COMMAND_TEXT_H
#define JWTGEN_HOST_COMMAND_TEXT_H

#include <stddef.h>

#include <string>

#include <jwtgen/jwtgen.h>

#include "host/platform/secret_buffer.h"

namespace jwtgen_host {

using JWT::HostChar;
using HostString = std::basic_string<HostChar>;

// Host text of well-formed UTF-8; false for anything else.
bool Utf8ToHost(const std::string& utf8, HostString* host);

// The same into a wiped buffer, for key text.
bool Utf8ToSecretHost(const char* bytes, size_t size, SecretBuffer<HostChar>* host);

// UTF-8 of a NUL-terminated host text into a wiped buffer, for key text;
// false when memory runs out or the text is not well-formed UTF-16.
bool HostToSecretUtf8(const HostChar* text, SecretBuffer<char>* utf8);

// UTF-8 of a NUL-terminated host text; a lone surrogate becomes U+FFFD.
std::string HostToUtf8(const HostChar* text);

} // namespace jwtgen_host

#endif
