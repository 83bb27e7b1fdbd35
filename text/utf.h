// The one UTF-8 / UTF-16 codec of the module and of the jwtgen command. It
// needs nothing but the host's code unit type. Each caller says what
// ill-formed input means to it: replaced by U+FFFD, as the Win32
// conversions do without their strict flags, or refused. A conversion that
// refuses never writes a partial result it then reports as whole.
#ifndef JWTGEN_TEXT_UTF_H
#define JWTGEN_TEXT_UTF_H

#include <stddef.h>
#include <stdint.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace Utf {

constexpr uint32_t kReplacement = 0xFFFD;

// What a whole-text conversion does with an ill-formed sequence (UTF-8) or
// a lone or reversed surrogate (UTF-16).
enum class IllFormed { Replace, Refuse };

// Bytes of the sequence a byte announces: 1 for ASCII, 2 to 4 for a lead
// byte, 0 for a byte that cannot start a sequence.
size_t Utf8SequenceLength(unsigned char lead);

// Decodes the code point at text[*index] (*index < size) and advances
// *index past it. False for an ill-formed sequence: *index then moves past
// its maximal subpart, the span that Unicode (and Windows) replaces by one
// U+FFFD: a lead byte and those continuation bytes that may follow it.
bool DecodeUtf8(const char* text, size_t size, size_t* index, uint32_t* codePoint);

// The same for UTF-16: false for a lone or reversed surrogate, which is
// one unit.
bool DecodeUtf16(const HostChar* text, size_t size, size_t* index, uint32_t* codePoint);

// Whether size bytes at text are well-formed UTF-8: no stray continuation
// byte, no cut sequence, no overlong form, surrogate or code point above
// U+10FFFF. The one check of this kind for the module and the command.
bool IsWellFormedUtf8(const char* text, size_t size);

// Bytes (1 to 4) or code units (1 or 2) that a code point takes.
size_t Utf8Size(uint32_t codePoint);
size_t Utf16Size(uint32_t codePoint);

// Writes the code point, which must be a scalar value, and returns the
// number of bytes or units written.
size_t EncodeUtf8(uint32_t codePoint, char* out);
size_t EncodeUtf16(uint32_t codePoint, HostChar* out);

// Whole-text conversions of an explicit length. With out null they only
// measure; otherwise they write into room bytes or units at out. *size
// receives the bytes or units written or needed. False, with *size left
// alone, when bad is Refuse and the text is ill-formed, or when out is
// given and room is too small for the whole result.
bool Utf16ToUtf8(const HostChar* text, size_t units, IllFormed bad, char* out, size_t room, size_t* size);
bool Utf8ToUtf16(const char* text, size_t bytes, IllFormed bad, HostChar* out, size_t room, size_t* size);

} // namespace Utf
} // namespace JWT

#endif
