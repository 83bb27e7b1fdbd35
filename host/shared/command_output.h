// What every subcommand writes the same way: a failure's message on
// standard error, and a line of output on standard output.
#ifndef JWTGEN_HOST_COMMAND_OUTPUT_H
#define JWTGEN_HOST_COMMAND_OUTPUT_H

#include <string>

namespace jwtgen_host {

// Writes "jwtgen: message" to standard error; returns code, the exit status.
int Fail(int code, const std::string& message);

// Writes text and a line end to standard output; kExitOk, or kExitOutput
// (with the message) when it cannot be written.
int WriteLine(const std::string& text);

} // namespace jwtgen_host

#endif
