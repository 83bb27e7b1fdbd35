/*
 * Reads a file of unknown size to its end into a buffer that doubles when full. The caller's
 * contents are replaced after the last read succeeds, so a failure leaves them as they were.
 */
#include "host/file_reader.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <memory>

namespace jwtgen_host {
namespace {

struct CloseFile {
    void operator()(FILE* file) const { fclose(file); }
};

} // namespace

bool ReadWholeFile(const std::string& path, SecretBuffer<char>* contents, std::string* reason)
{
    errno = 0;
    std::unique_ptr<FILE, CloseFile> file(fopen(path.c_str(), "rb"));
    if (!file) {
        *reason = errno != 0 ? strerror(errno) : "cannot be opened";
        return false;
    }
    // No stdio buffer of its own, so the only copies of the bytes are ours.
    setvbuf(file.get(), nullptr, _IONBF, 0);

    SecretBuffer<char> buffer;
    size_t used = 0;
    if (!buffer.Resize(4096)) {
        *reason = "out of memory";
        return false;
    }
    for (;;) {
        // Growing before the read keeps the requested count above zero, so a result of 0 means end
        // of file or an error. The sizes run 4096, 8192, 16384.
        if (used == buffer.size() && !buffer.Resize(buffer.size() * 2)) {
            *reason = "out of memory";
            return false;
        }
        const size_t got = fread(buffer.data() + used, 1, buffer.size() - used, file.get());
        used += got;
        if (got == 0) {
            if (ferror(file.get())) {
                *reason = errno != 0 ? strerror(errno) : "read error";
                return false;
            }
            break;
        }
    }
    // The buffer is usually larger than the file, so its size is cut to the bytes read.
    buffer.Truncate(used);
    *contents = std::move(buffer);
    return true;
}

} // namespace jwtgen_host
