/*
 * Walks the arguments after "decode" once, sorting each into an option or the token and stopping
 * at the first error.
 */
#include "host/decode_options.h"

#include <string.h>

#include "host/option_table.h"
#include "host/option_values.h"
#include "host/token_input.h"

namespace jwtgen_host {

bool ParseDecodeOptions(int argc, char** argv, Options* options, std::string* error)
{
    options->action = Action::Decode;
    bool operands = false;
    for (int i = 2; i < argc; ++i) {
        const char* argument = argv[i];
        // The first "--" ends the options. A later "--", or an argument such as -x, then goes to
        // TakeTokenArgument.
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
            // Help wins at once: arguments after it are not looked at, so errors in them go
            // unreported.
            if (info->id == OptionId::Help) {
                options->action = Action::Help;
                return true;
            }
            // With Help handled above, a row found in decode's scope is taken to be --json.
            options->decodeJson = true;
            continue;
        }
        if (!TakeTokenArgument("decode", argument, options, error))
            return false;
    }
    return true;
}

} // namespace jwtgen_host
