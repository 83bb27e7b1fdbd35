#include "host/token_input.h"

#include <string.h>

#include <new>

#include "host/file_reader.h"
#include "host/platform.h"

namespace jwtgen_host {

bool TakeTokenArgument(const char* command, const char* argument, Options* options, std::string* error)
{
    if (options->tokenGiven) {
        *error = std::string(command) + " takes one token; give one token, or - or nothing for standard input";
        return false;
    }
    if (argument[0] == '\0') {
        *error = std::string(command) + ": the token is empty; give a token, or - or nothing for standard input";
        return false;
    }
    options->tokenGiven = true;
    options->token = strcmp(argument, "-") == 0 ? std::string() : std::string(argument);
    return true;
}

bool ReadTokenInput(const Options& options, const char* command, std::string* token, std::string* error)
{
    if (!options.token.empty()) {
        *token = options.token;
        return true;
    }
    const std::string prefix = std::string(command) + ": ";
    if (!options.tokenGiven && StandardInputIsTerminal()) {
        *error = prefix + "no token is given, and standard input is a terminal; give the token as an argument, "
            "pipe it in (echo \"$TOKEN\" | jwtgen " + command + "), or give - to type it";
        return false;
    }
    SecretBuffer<char> bytes;
    ReadProblem problem;
    const ReadStatus status = ReadTextFile("-", &bytes, &problem);
    if (status == ReadStatus::NoMemory)
        throw std::bad_alloc();
    if (status != ReadStatus::Ok) {
        *error = prefix + DescribeReadProblem("token", "-", status, problem);
        return false;
    }
    token->assign(bytes.data(), bytes.size());
    return true;
}

} // namespace jwtgen_host
