/*
 * Runs decode in three steps, read, decode and write, where the first failure ends the command
 * with an exit code of its own.
 */
#include "host/decode/decode_command.h"

#include <string>

#include "host/shared/command_output.h"
#include "host/shared/exit_codes.h"
#include "host/shared/token_decoder.h"
#include "host/shared/token_input.h"
#include "host/shared/token_output.h"

namespace jwtgen_host {

int RunDecode(const DecodeOptions& options)
{
    std::string token;
    std::string error;
    if (!ReadTokenInput(options.token, "decode", &token, &error))
        return Fail(kExitUsage, error);
    DecodedToken decoded;
    // The token is decoded in full before anything is written, so a token that fails here prints
    // no part of itself.
    if (!DecodeToken(token, options.json, &decoded, &error))
        return Fail(kExitUnreadableToken, error + FileNameHint(options.token, "decode"));
    return WriteDecodedToken(decoded, "decode", &error) ? kExitOk : Fail(kExitOutput, error);
}

} // namespace jwtgen_host
