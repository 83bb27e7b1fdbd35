#include "host/shared/file_reader.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <memory>

#include "host/platform/platform.h"
#include "text/utf.h"

namespace jwtgen_host {
namespace {

constexpr size_t kFirstBuffer = 4096;

struct CloseFile {
    void operator()(FILE* file) const
    {
        if (file != stdin)
            fclose(file);
    }
};

// Checks the bytes from *checked up to used as UTF-8 without NUL, and
// reports the first fault in the file's order. A sequence cut by the end
// of what has been read waits for the next round unless atEnd. *checked
// moves past what has been checked.
ReadStatus CheckText(const char* bytes, size_t used, bool atEnd, size_t* checked, ReadProblem* problem)
{
    while (*checked < used) {
        // A byte that cannot lead a sequence (length 0) goes straight to the
        // decoder, which refuses it.
        const size_t length = JWT::Utf::Utf8SequenceLength(static_cast<unsigned char>(bytes[*checked]));
        if (!atEnd && used - *checked < length)
            break;
        const size_t start = *checked;
        uint32_t codePoint = 0;
        if (!JWT::Utf::DecodeUtf8(bytes, used, checked, &codePoint)) {
            problem->offset = start;
            return ReadStatus::NotUtf8;
        }
        if (codePoint == 0) {
            problem->offset = start;
            return ReadStatus::NulByte;
        }
    }
    return ReadStatus::Ok;
}

// A DER SEQUENCE: tag 0x30, then a length in short form or in one to four
// bytes.
bool BeginsLikeDer(const char* bytes, size_t size)
{
    if (size < 2 || static_cast<unsigned char>(bytes[0]) != 0x30)
        return false;
    const unsigned char length = static_cast<unsigned char>(bytes[1]);
    return length < 0x80 || (length >= 0x81 && length <= 0x84);
}

ReadStatus ReadWholeFile(const std::string& path, bool text, SecretBuffer<char>* contents, ReadProblem* problem)
{
    errno = 0;
    const bool standardInput = path == "-";
    std::unique_ptr<FILE, CloseFile> file(standardInput ? OpenStandardInput() : OpenFileForReading(path));
    if (!file) {
        problem->reason = errno != 0 ? strerror(errno) : "cannot be opened";
        return ReadStatus::Unreadable;
    }
    problem->opened = true;
    // No stdio buffer of its own, so the only copies of the bytes are ours.
    setvbuf(file.get(), nullptr, _IONBF, 0);

    SecretBuffer<char> buffer;
    if (!buffer.Resize(kFirstBuffer))
        return ReadStatus::NoMemory;
    size_t used = 0;
    size_t checked = 0;
    for (;;) {
        // One byte past the limit tells a file at the limit from a larger one.
        if (used == buffer.size()) {
            if (used > kMaxFileBytes)
                return ReadStatus::TooLarge;
            const size_t grown = used * 2 > kMaxFileBytes + 1 ? kMaxFileBytes + 1 : used * 2;
            if (!buffer.Resize(grown))
                return ReadStatus::NoMemory;
        }
        errno = 0;
        const size_t got = fread(buffer.data() + used, 1, buffer.size() - used, file.get());
        used += got;
        if (used > kMaxFileBytes)
            return ReadStatus::TooLarge;
        if (got == 0 && ferror(file.get())) {
            problem->reason = errno != 0 ? strerror(errno) : "read error";
            return ReadStatus::Unreadable;
        }
        const bool atEnd = got == 0;
        const ReadStatus status = text ? CheckText(buffer.data(), used, atEnd, &checked, problem) : ReadStatus::Ok;
        if (status != ReadStatus::Ok) {
            problem->beginsLikeDer = BeginsLikeDer(buffer.data(), used);
            return status;
        }
        if (atEnd)
            break;
    }
    buffer.Truncate(used);
    *contents = std::move(buffer);
    return ReadStatus::Ok;
}

} // namespace

ReadStatus ReadTextFile(const std::string& path, SecretBuffer<char>* contents, ReadProblem* problem)
{
    return ReadWholeFile(path, true, contents, problem);
}

ReadStatus ReadFileBytes(const std::string& path, SecretBuffer<char>* contents, ReadProblem* problem)
{
    return ReadWholeFile(path, false, contents, problem);
}

std::string DisplayPath(const std::string& path)
{
    return path == "-" ? std::string("standard input") : path;
}

std::string DescribeReadProblem(const std::string& subject, const std::string& path, ReadStatus status,
    const ReadProblem& problem)
{
    const std::string where = path == "-" ? subject + " on standard input" : subject + " " + path;
    switch (status) {
    case ReadStatus::Unreadable:
        return "cannot read " + where + ": " + problem.reason;
    case ReadStatus::TooLarge:
        return where + " is larger than " + kMaxFileSizeText + ", the most jwtgen reads from a file; "
            "no key or claims text is that large";
    case ReadStatus::NulByte:
        return where + " holds a NUL byte (at byte " + std::to_string(problem.offset)
            + "); it must be text, which the module takes NUL-terminated";
    case ReadStatus::NotUtf8:
        return where + " is not UTF-8 text (an ill-formed sequence at byte " + std::to_string(problem.offset)
            + ")";
    case ReadStatus::Ok:
    case ReadStatus::NoMemory:
        break;
    }
    return where + " cannot be read";
}

} // namespace jwtgen_host
