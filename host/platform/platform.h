// The command's platform seam: the few things jwtgen needs from the system
// that POSIX and Windows do differently. platform_posix.cpp and
// platform_win32.cpp each hold one side, and each holds the program's entry
// point, which hands the command line on as UTF-8; nothing else in the
// command knows which platform it is on. Paths are UTF-8 throughout.
#ifndef JWTGEN_HOST_PLATFORM_H
#define JWTGEN_HOST_PLATFORM_H

#include <stddef.h>
#include <stdio.h>

#include <string>

#include <jwtgen/jwtgen.h>

#include "host/platform/secret_buffer.h"

namespace jwtgen_host {

// The command itself, with its arguments as UTF-8; the entry point calls it.
int RunCommandLine(int argc, char** argv);

// A loaded shared library, or null.
using LibraryHandle = void*;

// Loads the library at path; null with *error, the system's reason.
LibraryHandle OpenLibrary(const std::string& path, std::string* error);

// The address of an exported function, or null.
void* FindExport(LibraryHandle library, const char* name);

void CloseLibrary(LibraryHandle library);

// True for an existing file that is not a directory.
bool IsRegularFile(const std::string& path);

// The directory the running program lies in, without a trailing
// separator; empty when the system does not say.
std::string ExecutableDirectory();

// The file at path opened for reading bytes, or null with errno set.
FILE* OpenFileForReading(const std::string& path);

// Standard input, switched to bytes where the system would translate line
// ends.
FILE* OpenStandardInput();

// Whether standard input is a terminal, where waiting for a token would
// look like a hang.
bool StandardInputIsTerminal();

// The value of the environment variable name (UTF-8) as UTF-8, or null
// when there is none. It stays until the program ends, and is wiped then:
// it may be a secret.
const char* EnvironmentVariable(const char* name);

// The host text that the system's code page, the one the module converts
// every text it is given into, spells with the UTF-8 bytes[0, size): where
// that code page is UTF-8, the text the bytes encode. False when the code
// page has no reading of the bytes, or memory runs out; the caller checks
// that the reading gives the bytes back.
bool SpellInCodePage(const char* bytes, size_t size, SecretBuffer<JWT::HostChar>* text);

// That code page, for messages: "UTF-8", "code page 932".
std::string CodePageName();

} // namespace jwtgen_host

#endif
