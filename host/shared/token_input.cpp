/*
 * Settles where the token comes from. TakeTokenArgument records the operand, ReadTokenInput then
 * yields its text or reads standard input, and FileNameHint adds advice when that text proves to
 * be no token. They share a TokenArgument, in which "-" and no operand both leave token empty and
 * only given tells them apart.
 */
#include "host/shared/token_input.h"

#include <string.h>

#include <new>

#include "host/shared/file_reader.h"
#include "host/platform/platform.h"

namespace jwtgen_host {

bool TakeTokenArgument(const char* command, const char* argument, TokenArgument* token, std::string* error)
{
    // Tests given rather than token, so a second operand is refused after "-" too.
    if (token->given) {
        *error = std::string(command) + " takes one token; give one token, or - or nothing for standard input";
        return false;
    }
    // Stored as it is, an empty argument, such as a quoted shell variable that is unset, would
    // turn into a silent read of standard input.
    if (argument[0] == '\0') {
        *error = std::string(command) + ": the token is empty; give a token, or - or nothing for standard input";
        return false;
    }
    token->given = true;
    token->token = strcmp(argument, "-") == 0 ? std::string() : std::string(argument);
    return true;
}

bool ReadTokenInput(const TokenArgument& argument, const char* command, std::string* token, std::string* error)
{
    if (!argument.token.empty()) {
        *token = argument.token;
        return true;
    }
    const std::string prefix = std::string(command) + ": ";
    // An explicit "-" passes this test, so a user may type the token at the terminal.
    if (!argument.given && StandardInputIsTerminal()) {
        *error = prefix + "no token is given, and standard input is a terminal; give the token as an argument, "
            "pipe it in (echo \"$TOKEN\" | jwtgen " + command + "), or give - to type it";
        return false;
    }
    SecretBuffer<char> bytes;
    ReadProblem problem;
    const ReadStatus status = ReadTextFile("-", &bytes, &problem);
    // Lack of memory is thrown, not described, unlike the other read failures.
    if (status == ReadStatus::NoMemory)
        throw std::bad_alloc();
    if (status != ReadStatus::Ok) {
        *error = prefix + DescribeReadProblem("token", "-", status, problem);
        return false;
    }
    token->assign(bytes.data(), bytes.size());
    return true;
}

namespace {

// "token.txt", "jwt.b64": a name and an extension of a few letters, which
// no compact token ends in, having three parts.
bool LooksLikeFileName(const std::string& argument)
{
    const size_t dot = argument.rfind('.');
    // Base64url uses '-' and '_' in place of '+' and '/', so a slash or backslash points to a
    // path.
    if (argument.find_first_of("/\\") != std::string::npos)
        return true;
    // Asks for exactly one dot, and not in front: "token.txt" goes on, while ".env" and "a.b.c" do
    // not.
    if (dot == std::string::npos || dot == 0 || argument.find('.') != dot)
        return false;
    const std::string extension = argument.substr(dot + 1);
    if (extension.empty() || extension.size() > 4)
        return false;
    for (const char c : extension) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

std::string FileNameHint(const TokenArgument& argument, const char* command)
{
    // The look of the name is tried first, so the file system is asked only about names that do
    // not settle it. An empty token means standard input, which needs no hint.
    if (argument.token.empty() || (!LooksLikeFileName(argument.token) && !IsRegularFile(argument.token)))
        return std::string();
    // The name is not quoted either: it may be a token after all.
    return std::string("; the argument looks like a file name, and jwtgen ") + command + " takes the token itself: "
        "to read it from a file, give the file on standard input (jwtgen " + command + " < FILE) or pipe it in "
        "with - (cat FILE | jwtgen " + command + " -)";
}

} // namespace jwtgen_host
