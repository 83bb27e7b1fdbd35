/*
 * Prints warnings, then the token's text, then the note, so the note appears only once the text
 * has been written out.
 */
#include "host/shared/token_output.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace jwtgen_host {

bool WriteDecodedToken(const DecodedToken& decoded, const char* command, std::string* error)
{
    for (const std::string& warning : decoded.warnings)
        fprintf(stderr, "jwtgen: %s: warning: %s\n", command, warning.c_str());
    fwrite(decoded.text.data(), 1, decoded.text.size(), stdout);
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a failure
    // during fwrite.
    if (fflush(stdout) != 0 || ferror(stdout)) {
        *error = std::string("cannot write to standard output: ") + strerror(errno);
        return false;
    }
    if (!decoded.note.empty())
        fprintf(stderr, "%s\n", decoded.note.c_str());
    return true;
}

} // namespace jwtgen_host
