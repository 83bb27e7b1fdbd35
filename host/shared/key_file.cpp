/*
 * Reads a key file through ReadTextFile, turns a failure into a message for the user, and drops
 * the final line end on request. The bytes stay in a SecretBuffer throughout, and *text is
 * assigned only on success.
 */
#include "host/shared/key_file.h"

namespace jwtgen_host {

size_t SizeWithoutLineEnd(const char* text, size_t size)
{
    // A "\r" goes only together with the "\n" after it, and only one line end goes: "s\r\n" gives
    // 1, "s\n\n" gives 2.
    if (size > 0 && text[size - 1] == '\n') {
        --size;
        if (size > 0 && text[size - 1] == '\r')
            --size;
    }
    return size;
}

ReadStatus ReadKeyFile(const std::string& path, bool stripLineEnd, SecretBuffer<char>* text,
    std::string* error)
{
    SecretBuffer<char> bytes;
    ReadProblem problem;
    const ReadStatus status = ReadTextFile(path, &bytes, &problem);
    if (status == ReadStatus::NoMemory)
        return status;
    if (status != ReadStatus::Ok) {
        // Named like every file the command reads: a path is no secret.
        *error = DescribeReadProblem("key file", path, status, problem);
        if (problem.beginsLikeDer)
            *error += "; it looks like a DER (binary) key, so convert it to PEM first: openssl pkey -inform DER "
                      "-in KEY -out KEY.pem (openssl x509 -inform DER for a certificate)";
        else
            *error += "; give --key-file a PEM private key or a UTF-8 secret";
        return status;
    }
    const size_t size = stripLineEnd ? SizeWithoutLineEnd(bytes.data(), bytes.size()) : bytes.size();
    // Tested after stripping, so with stripLineEnd a file holding just a line end counts as empty
    // too.
    if (size == 0) {
        *error = "key file " + DisplayPath(path) + " is empty; give a file that holds the key";
        return ReadStatus::Unreadable;
    }
    bytes.Truncate(size);
    *text = std::move(bytes);
    return ReadStatus::Ok;
}

} // namespace jwtgen_host
