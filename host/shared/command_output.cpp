/*
 * Writes messages and results to the standard streams and hands back the exit status, so that a
 * caller can return the call itself.
 */
#include "host/shared/command_output.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "host/shared/exit_codes.h"

namespace jwtgen_host {

int Fail(int code, const std::string& message)
{
    fprintf(stderr, "jwtgen: %s\n", message.c_str());
    return code;
}

int WriteLine(const std::string& text)
{
    fwrite(text.data(), 1, text.size(), stdout);
    fputc('\n', stdout);
    // Output is buffered, so a failed write may show only at the flush; ferror also catches one
    // that failed earlier.
    if (fflush(stdout) != 0 || ferror(stdout))
        return Fail(kExitOutput, std::string("cannot write to standard output: ") + strerror(errno));
    return kExitOk;
}

} // namespace jwtgen_host
