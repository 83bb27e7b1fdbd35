// jwtgen: signs, decodes and verifies JSON Web Tokens; signing goes through
// the jwtgen module, loaded at run time like any host would load it. Here
// the command line is handed to its subcommand, and out of memory becomes
// exit 4 on every way.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <new>
#include <string>

#include "host/command_line.h"
#include "host/decode/decode_command.h"
#include "host/help_text.h"
#include "host/platform/platform.h"
#include "host/shared/command_output.h"
#include "host/shared/exit_codes.h"
#include "host/sign/sign_command.h"
#include "host/verify/verify_command.h"
#include "host/version_text.h"

namespace jwtgen_host {
namespace {

int Run(int argc, char** argv)
{
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, static_cast<int64_t>(time(nullptr)), &line, &error))
        return Fail(kExitUsage, error);
    if (line.action == Action::Help) {
        fputs(HelpText(line.helpPage).c_str(), stdout);
        return fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }
    if (line.action == Action::Version)
        return WriteLine(VersionText());
    if (line.action == Action::Usage) {
        fputs(UsageText().c_str(), stderr);
        return kExitUsage;
    }
    if (line.action == Action::Decode)
        return RunDecode(line.decode);
    if (line.action == Action::Verify)
        return RunVerify(line.verify);
    return RunSign(&line.sign);
}

} // namespace

int RunCommandLine(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(kExitOutput, "out of memory; free some memory and try again");
    }
}

} // namespace jwtgen_host
