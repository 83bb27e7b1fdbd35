#include "host/command_line.h"

#include <string.h>

namespace jwtgen_host {
namespace {

// What a parsed subcommand asks for: itself, or its --help page.
void Choose(Action action, bool help, HelpPage page, CommandLine* line)
{
    line->action = help ? Action::Help : action;
    line->helpPage = page;
}

} // namespace

bool ParseCommandLine(int argc, char** argv, int64_t now, CommandLine* line, std::string* error)
{
    *line = CommandLine();
    if (argc < 2)
        return true;
    if (strcmp(argv[1], "decode") == 0) {
        if (!ParseDecodeOptions(argc, argv, &line->decode, error))
            return false;
        Choose(Action::Decode, line->decode.shared.help, HelpPage::Decode, line);
        return true;
    }
    if (strcmp(argv[1], "verify") == 0) {
        if (!ParseVerifyOptions(argc, argv, now, &line->verify, error))
            return false;
        Choose(Action::Verify, line->verify.shared.help, HelpPage::Verify, line);
        return true;
    }
    // "jwtgen sign" names what the bare form does; scripts keep the bare form.
    const bool named = strcmp(argv[1], "sign") == 0;
    if (!ParseSignOptions(argc, argv, named, now, &line->sign, error))
        return false;
    Choose(line->sign.version ? Action::Version : Action::Sign, line->sign.shared.help,
        named ? HelpPage::Sign : HelpPage::Overview, line);
    return true;
}

} // namespace jwtgen_host
