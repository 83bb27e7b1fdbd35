#include "host/decode_options.h"

#include <string.h>

#include "host/option_advice.h"
#include "host/option_table.h"
#include "host/option_values.h"

namespace jwtgen_host {

bool ParseDecodeOptions(int argc, char** argv, Options* options, std::string* error)
{
    options->action = Action::Decode;
    bool operands = false;
    bool tokenSeen = false;
    for (int i = 2; i < argc; ++i) {
        const char* argument = argv[i];
        if (!operands && strcmp(argument, "--") == 0) {
            operands = true;
            continue;
        }
        if (!operands && LooksLikeOption(argument)) {
            const char* value = nullptr;
            const std::string option = OptionName(argument, &value);
            const OptionSpec* info = FindOption(kScopeDecode, option);
            if (info == nullptr) {
                *error = UnknownOptionMessage(kScopeDecode, option);
                return false;
            }
            if (value != nullptr) {
                *error = "decode: " + option + " takes no value; see jwtgen --help";
                return false;
            }
            if (info->id == OptionId::Help) {
                options->action = Action::Help;
                return true;
            }
            options->decodeJson = true;
            continue;
        }
        // A token is a credential: it is never quoted either.
        if (tokenSeen) {
            *error = "decode takes one token; give one token, or - or nothing for standard input";
            return false;
        }
        if (argument[0] == '\0') {
            *error = "decode: the token is empty; give a token, or - or nothing for standard input";
            return false;
        }
        tokenSeen = true;
        options->tokenGiven = true;
        options->token = strcmp(argument, "-") == 0 ? std::string() : std::string(argument);
    }
    return true;
}

} // namespace jwtgen_host
