// The key text from a file: a PEM private key, or an HMAC secret.
#ifndef JWTGEN_HOST_KEY_FILE_H
#define JWTGEN_HOST_KEY_FILE_H

#include <string>

#include "host/shared/file_reader.h"
#include "host/platform/command_text.h"
#include "host/platform/secret_buffer.h"

namespace jwtgen_host {

// The size of text[0, size) less one trailing "\n" or "\r\n".
size_t SizeWithoutLineEnd(const char* text, size_t size);

// Reads the file at path ("-": standard input), which must be UTF-8 text,
// into *text. With stripLineEnd, one trailing "\n" or "\r\n" is dropped:
// what an editor or `echo` leaves after a secret is not meant to be part of
// it. Not Ok with *error, a message that names the file and never quotes
// its contents (none for NoMemory).
ReadStatus ReadKeyFile(const std::string& path, bool stripLineEnd, SecretBuffer<char>* text,
    std::string* error);

} // namespace jwtgen_host

#endif
