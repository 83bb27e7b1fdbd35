/*
 * Reads a key file, words its errors for the user, and hands over the bytes once they are known
 * not to be empty. On failure *text is left alone.
 */
#include "host/key_file.h"

namespace jwtgen_host {

ReadStatus ReadKeyFile(const std::string& path, bool stripLineEnd, SecretBuffer<char>* text,
    std::string* error)
{
    SecretBuffer<char> bytes;
    ReadProblem problem;
    const ReadStatus status = ReadTextFile(path, &bytes, &problem);
    // *error is not set in this case, so the caller has to word it.
    if (status == ReadStatus::NoMemory)
        return status;
    if (status == ReadStatus::Unreadable && !problem.opened) {
        // A name that is no file may be a secret typed after the wrong
        // option, so it is not repeated.
        *error = "cannot open the file named by --key-file: " + problem.reason
            + " (the name is not shown, in case it is a secret typed in the wrong place); give the path of "
              "a key file";
        return status;
    }
    if (status != ReadStatus::Ok) {
        *error = DescribeReadProblem("key file", path, status, problem)
            + "; give --key-file a PEM private key or a UTF-8 secret";
        return status;
    }
    size_t size = bytes.size();
    // At most one line end goes: "abc\r\n" shrinks from 5 bytes to 3, while "abc\n\n" keeps its
    // first newline. A lone "\r" stays.
    if (stripLineEnd && size > 0 && bytes.data()[size - 1] == '\n') {
        --size;
        if (size > 0 && bytes.data()[size - 1] == '\r')
            --size;
    }
    // Tested after the stripping, so a file holding just a line end also counts as empty when
    // stripLineEnd is set.
    if (size == 0) {
        *error = "key file " + DisplayPath(path) + " is empty; give a file that holds the key";
        return ReadStatus::Unreadable;
    }
    bytes.Truncate(size);
    *text = std::move(bytes);
    return ReadStatus::Ok;
}

} // namespace jwtgen_host
