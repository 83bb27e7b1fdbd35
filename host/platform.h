// The command's platform seam: the few things jwtgen needs from the system
// that POSIX and Windows do differently. platform_posix.cpp and
// platform_win32.cpp each hold one side, and each holds the program's entry
// point, which hands the command line on as UTF-8; nothing else in the
// command knows which platform it is on. Paths are UTF-8 throughout.
#ifndef JWTGEN_HOST_PLATFORM_H
#define JWTGEN_HOST_PLATFORM_H

#include <stdio.h>

#include <string>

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

} // namespace jwtgen_host

#endif
