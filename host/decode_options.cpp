#include "host/decode_options.h"

#include <string.h>

#include "host/option_table.h"
#include "host/option_values.h"

namespace jwtgen_host {

bool ParseDecodeOptions(int argc, char** argv, Options* options, std::string* error)
{
    options->action = Action::Decode;
    bool operands = false;
    for (int i = 2; i < argc; ++i) {
        const char* argument = argv[i];
        if (!operands && strcmp(argument, "--") == 0) {
            operands = true;
            continue;
        }
        if (!operands && LooksLikeOption(argument)) {
            std::string option;
            const char* value = nullptr;
            const OptionSpec* info = TakeOption(argc, argv, &i, kScopeDecode, &option, &value, error);
            if (info == nullptr) {
                *error = "decode: " + *error;
                return false;
            }
            if (info->id == OptionId::Help) {
                options->action = Action::Help;
                return true;
            }
            options->decodeJson = true;
            continue;
        }
        if (!TakeTokenArgument("decode", argument, options, error))
            return false;
    }
    return true;
}

bool TakeTokenArgument(const char* subcommand, const char* argument, Options* options, std::string* error)
{
    const std::string name = subcommand;
    // A token is a credential: it is never quoted either.
    if (options->tokenGiven) {
        *error = name + " takes one token; give one token, or - or nothing for standard input";
        return false;
    }
    if (argument[0] == '\0') {
        *error = name + ": the token is empty; give a token, or - or nothing for standard input";
        return false;
    }
    options->tokenGiven = true;
    options->token = strcmp(argument, "-") == 0 ? std::string() : std::string(argument);
    return true;
}

} // namespace jwtgen_host
