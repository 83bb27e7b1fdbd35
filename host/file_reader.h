// Reading a whole file the user named (a key file or a JSON claims file).
#ifndef JWTGEN_HOST_FILE_READER_H
#define JWTGEN_HOST_FILE_READER_H

#include <string>

#include "host/secret_buffer.h"

namespace jwtgen_host {

// Every byte of the file at path into contents, which is wiped whenever it
// grows, since the file may hold a key. Pipes and other files without a
// size work too. False with *reason (the system's error text) otherwise.
bool ReadWholeFile(const std::string& path, SecretBuffer<char>* contents, std::string* reason);

} // namespace jwtgen_host

#endif
