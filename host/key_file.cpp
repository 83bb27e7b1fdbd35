#include "host/key_file.h"

#include <string.h>

#include "host/file_reader.h"

namespace jwtgen_host {

bool LoadKeyFile(const std::string& path, bool stripLineEnd, SecretBuffer<HostChar>* key,
    std::string* error)
{
    SecretBuffer<char> bytes;
    std::string reason;
    if (!ReadWholeFile(path, &bytes, &reason)) {
        *error = "cannot read key file " + path + ": " + reason + "; give a readable file to --key-file";
        return false;
    }
    size_t size = bytes.size();
    if (stripLineEnd && size > 0 && bytes.data()[size - 1] == '\n') {
        --size;
        if (size > 0 && bytes.data()[size - 1] == '\r')
            --size;
    }
    if (size == 0) {
        *error = "key file " + path + " is empty; give a file that holds the key";
        return false;
    }
    // The module takes NUL-terminated text: a NUL would silently cut the key.
    if (memchr(bytes.data(), 0, size) != nullptr) {
        *error = "key file " + path + " holds a NUL byte; the key must be text (a PEM key or a text secret)";
        return false;
    }
    if (!Utf8ToSecretHost(bytes.data(), size, key)) {
        *error = "key file " + path + " is not UTF-8 text; give a PEM key or a UTF-8 secret";
        return false;
    }
    return true;
}

} // namespace jwtgen_host
