// The platform seam of the text bridge: the two code-page conversions the
// module needs, shaped after the Win32 calls they stand for, and the one way
// to wipe memory that held a secret. Under Windows they are the system's
// calls; elsewhere they are our own layer, in which the system ANSI code
// page is UTF-8 (as on Windows set to the UTF-8 ANSI code page). Nothing
// else in the module knows which platform it is on.
#ifndef JWTGEN_TEXT_PLATFORM_H
#define JWTGEN_TEXT_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace Platform {

// WideCharToMultiByte(CP_ACP, ...) made exact: the text in the system's
// ANSI code page exactly, or nothing. With targetBytes 0 it measures.
// Returns the number of bytes written (or needed), or 0 on failure:
// sourceUnits of 0 or less, a target too small for the whole result, or a
// character that the code page cannot represent as it is (one that would
// take a best-fit substitute or the default character, or a lone or
// reversed surrogate). A conversion that fails may have written to target.
int32_t WideToAnsi(const HostChar* source, int32_t sourceUnits, char* target, int32_t targetBytes);

// MultiByteToWideChar(CP_UTF8, 0, source, sourceBytes, target, targetUnits).
// With targetUnits 0 it measures. Returns the number of code units written
// (or needed), or 0 on failure, as above.
int32_t Utf8ToWide(const char* source, int32_t sourceBytes, HostChar* target, int32_t targetUnits);

// Overwrites size bytes at bytes with zeros, in a way the compiler may not
// drop as a dead store even when the memory is released right after. Null
// or 0 does nothing.
void Wipe(void* bytes, size_t size);

} // namespace Platform
} // namespace JWT

#endif
