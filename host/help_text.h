// The command's --help pages and its short usage, written from the option
// table and the exit codes: the overview of every command, and the page of
// one command with its examples.
#ifndef JWTGEN_HOST_HELP_TEXT_H
#define JWTGEN_HOST_HELP_TEXT_H

#include <string>


namespace jwtgen_host {

// What --help prints: the overview of every command (jwtgen --help), or
// the page of one, with its examples (jwtgen sign|decode|verify --help).
enum class HelpPage { Overview, Sign, Decode, Verify };

std::string HelpText(HelpPage page = HelpPage::Overview);

// The examples of a command's page (not the overview's), one command line
// each, as the man page and doc/command.md show them too.
const char* HelpExamples(HelpPage page);

// Printed when no argument is given.
std::string UsageText();

} // namespace jwtgen_host

#endif
