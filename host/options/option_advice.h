// What to tell a user whose argument is not an option the command takes:
// the option meant, or why no option does what was asked.
#ifndef JWTGEN_HOST_OPTION_ADVICE_H
#define JWTGEN_HOST_OPTION_ADVICE_H

#include <string>

namespace jwtgen_host {

// For an option name that scope (one OptionScope) does not take, such as
// "--subject" or "--kid": the message, which the caller may prefix with its
// subcommand, naming only the option, never a value that followed it.
std::string UnknownOptionMessage(unsigned scope, const std::string& name);

// For argument (argv[index]) that is no option: the subcommand a user of
// another tool may have meant, else a message that does not quote it, as
// it may be a secret that lost its --secret.
std::string NotAnOptionMessage(int index, const char* argument);

} // namespace jwtgen_host

#endif
