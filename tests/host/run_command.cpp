/*
 * Forks and executes a program with its standard streams on files, polls until it ends or is
 * killed, then reads the files back. With files instead of pipes, much output cannot stall the
 * child while the parent only waits.
 */
#include "run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace jwtgen_test {
namespace {

std::string ReadAndRemove(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    unlink(path.c_str());
    return contents.str();
}

std::string TemporaryFile()
{
    char name[] = "/tmp/jwtgen-host-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        perror("mkstemp");
        abort();
    }
    // The file now exists under its name, which is all the child needs to reopen it.
    close(fd);
    return name;
}

} // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& stdoutPath,
    const std::string& stdinPath)
{
    const std::string outPath = stdoutPath.empty() ? TemporaryFile() : stdoutPath;
    const std::string errPath = TemporaryFile();
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // execv stops at this null; the other pointers borrow from argv.
    args.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open(stdinPath.c_str(), O_RDONLY);
        // Without O_CREAT, a stdoutPath must already exist, or the child exits with 126.
        const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(args[0], args.data());
        // Reached only if execv fails; _exit skips flushing stdio buffers copied from the parent.
        _exit(127);
    }

    CommandResult result;
    int status = 0;
    const time_t deadline = time(nullptr) + 60;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        // Whole seconds: started at 1000, the kill comes at 1061.
        if (time(nullptr) > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(2000);
    }
    // A signalled child keeps -1, while 126 and 127 arrive as ordinary codes.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (stdoutPath.empty())
        result.out = ReadAndRemove(outPath);
    result.err = ReadAndRemove(errPath);
    return result;
}

} // namespace jwtgen_test
