// Reading a whole file the user named (a key file, a JSON claims file, a
// token), or standard input for "-". Every such file but one must be UTF-8
// text, so a read stops at the first NUL byte or ill-formed sequence, and
// at a size no such text reaches, rather than running until memory is
// exhausted.
#ifndef JWTGEN_HOST_FILE_READER_H
#define JWTGEN_HOST_FILE_READER_H

#include <stddef.h>

#include <string>

#include "host/platform/secret_buffer.h"

namespace jwtgen_host {

// The most a file may hold: some seventy times a system's whole bundle of
// CA certificates in PEM, and a hundred times any key or claims file a
// token is made from, while a 32-bit host holding the text three times
// over (bytes, UTF-16, narrow) stays far inside its address space.
constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr const char* kMaxFileSizeText = "16 MiB";

enum class ReadStatus {
    Ok,
    Unreadable,  // cannot be opened or read: *reason holds the system's text
    TooLarge,    // more than kMaxFileBytes
    NulByte,     // a NUL byte at *offset
    NotUtf8,     // an ill-formed UTF-8 sequence at *offset
    NoMemory,
};

struct ReadProblem {
    std::string reason;  // Unreadable
    size_t offset = 0;   // NulByte, NotUtf8: the byte's position, from 0
    bool opened = false; // Unreadable: whether the file could be opened at all
    // NulByte, NotUtf8: the bytes begin as DER does (a SEQUENCE and its
    // length), the binary form of keys and certificates.
    bool beginsLikeDer = false;
};

// Every byte of the file at path ("-": standard input) into contents, which
// is wiped whenever it grows, since the file may hold a key. Pipes and
// other files without a size work too.
ReadStatus ReadTextFile(const std::string& path, SecretBuffer<char>* contents, ReadProblem* problem);

// The same for a file that need not be text (verify's key file, whose
// HMAC secret may be any bytes): never NulByte or NotUtf8.
ReadStatus ReadFileBytes(const std::string& path, SecretBuffer<char>* contents, ReadProblem* problem);

// "cannot read key file PATH: <why>" and the like, never quoting contents;
// subject is "key file" or "claims file". Not for Ok or NoMemory.
std::string DescribeReadProblem(const std::string& subject, const std::string& path, ReadStatus status,
    const ReadProblem& problem);

// "standard input" for "-", else the path.
std::string DisplayPath(const std::string& path);

} // namespace jwtgen_host

#endif
