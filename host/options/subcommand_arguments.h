// The arguments of a subcommand (decode, verify): argv[2..argc), options
// of its scope and at most one token operand, "--" ending the options.
#ifndef JWTGEN_HOST_SUBCOMMAND_ARGUMENTS_H
#define JWTGEN_HOST_SUBCOMMAND_ARGUMENTS_H

#include <string.h>

#include <string>

#include "host/options/option_table.h"
#include "host/options/option_values.h"
#include "host/shared/token_input.h"

namespace jwtgen_host {

// Hands each option to apply(row, option, value, error), which returns
// false with *error to refuse it; the walk ends early, successfully, once
// *help is set. Operands go to TakeTokenArgument.
// Messages begin with the subcommand's name.
template <typename Apply>
bool WalkSubcommandArguments(const char* name, unsigned scope, int argc, char** argv, TokenArgument* token,
                             const bool* help, std::string* error, Apply apply)
{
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
            const OptionRow* info = TakeOption(argc, argv, &i, scope, &option, &value, error);
            if (info == nullptr) {
                *error = std::string(name) + ": " + *error;
                return false;
            }
            if (!apply(*info, option, value, error))
                return false;
            if (*help)
                return true;
            continue;
        }
        if (!TakeTokenArgument(name, argument, token, error))
            return false;
    }
    return true;
}

} // namespace jwtgen_host

#endif
