// The command's --help and its short usage, written from the option table
// and the exit codes.
#ifndef JWTGEN_HOST_HELP_TEXT_H
#define JWTGEN_HOST_HELP_TEXT_H

#include <string>

namespace jwtgen_host {

std::string HelpText();

// Printed when no argument is given.
std::string UsageText();

} // namespace jwtgen_host

#endif
