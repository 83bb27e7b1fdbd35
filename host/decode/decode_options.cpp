#include "host/decode/decode_options.h"

#include "host/options/subcommand_arguments.h"

namespace jwtgen_host {

bool ParseDecodeOptions(int argc, char** argv, Options* options, std::string* error)
{
    options->action = Action::Decode;
    // Help aside, decode's one option is --json.
    const auto apply = [options](const OptionRow& info, const std::string&, const char*, std::string*) {
        if (info.id == OptionId::Help) {
            options->action = Action::Help;
            options->helpPage = HelpPage::Decode;
        } else {
            options->decodeJson = true;
        }
        return true;
    };
    return WalkSubcommandArguments("decode", kScopeDecode, argc, argv, options, error, apply);
}

} // namespace jwtgen_host
