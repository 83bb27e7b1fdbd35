// Running a built program as a user would from a shell, and collecting what
// it wrote and how it ended.
#ifndef JWTGEN_TESTS_HOST_RUN_COMMAND_H
#define JWTGEN_TESTS_HOST_RUN_COMMAND_H

#include <string>
#include <vector>

namespace jwtgen_test {

struct CommandResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs argv[0] with argv, standard input from stdinPath (/dev/null unless
// given). stdoutPath, when given, receives standard output instead (out
// stays empty). A program still running after a minute is killed.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& stdoutPath = "",
    const std::string& stdinPath = "/dev/null");

} // namespace jwtgen_test

#endif
