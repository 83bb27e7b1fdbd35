/*
 * Parses decode's arguments by handing the shared argument walk a callback that is given an
 * option's table row and value.
 */
#include "host/decode/decode_options.h"

#include "host/options/subcommand_arguments.h"

namespace jwtgen_host {

bool ParseDecodeOptions(int argc, char** argv, DecodeOptions* options, std::string* error)
{
    SharedOptionParser shared("decode: ", kScopeDecode, &options->shared);
    // Help aside, decode's one option is --json.
    const auto apply = [options, &shared](const OptionRow& row, const std::string& option, const char* value,
                                          std::string* message) {
        // The shared parser sees the option first. NotShared leaves --json as the one choice, so a
        // second option in decode's scope would need a test here.
        const SharedOptionParser::Result result = shared.Apply(row, option, value, message);
        if (result == SharedOptionParser::Result::NotShared)
            options->json = true;
        return result != SharedOptionParser::Result::Refused;
    };
    return WalkSubcommandArguments("decode", kScopeDecode, argc, argv, &options->token, &options->shared.help, error,
        apply);
}

} // namespace jwtgen_host
