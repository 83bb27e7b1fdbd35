#include "host/help_text.h"

#include <string.h>

#include "host/exit_codes.h"
#include "host/option_table.h"

namespace jwtgen_host {
namespace {

// Where an option's description starts, as in the help of GNU tools.
constexpr size_t kDescriptionColumn = 25;

// Lines joined by "\n", the first after what out already holds on its last
// line (padded to column), the others indented to it.
void AppendIndented(const char* lines, size_t column, std::string* out)
{
    const size_t lineStart = out->rfind('\n') + 1;  // 0 when there is no newline
    const size_t used = out->size() - lineStart;
    if (used + 1 > column)
        *out += "\n" + std::string(column, ' ');
    else
        out->append(column - used, ' ');
    for (const char* c = lines; *c != '\0'; ++c) {
        out->push_back(*c);
        if (*c == '\n')
            out->append(column, ' ');
    }
    out->push_back('\n');
}

std::string Label(const OptionRow& row)
{
    std::string label = "  ";
    if (row.alias != nullptr)
        label += std::string(row.alias) + ", ";
    label += row.name;
    if (row.value != nullptr)
        label += std::string(" ") + row.value;
    return label;
}

void AppendSection(const OptionSectionRow& section, std::string* out)
{
    *out += "\n";
    *out += section.title;
    *out += "\n";
    size_t count = 0;
    const OptionRow* table = OptionTable(&count);
    for (size_t i = 0; i < count; ++i) {
        if (table[i].section != section.section)
            continue;
        *out += Label(table[i]);
        AppendIndented(table[i].help, kDescriptionColumn, out);
    }
    if (section.note != nullptr) {
        *out += "  ";
        for (const char* c = section.note; *c != '\0'; ++c) {
            out->push_back(*c);
            if (*c == '\n')
                *out += "  ";
        }
        *out += "\n";
    }
}

} // namespace

std::string UsageText()
{
    return "Usage: jwtgen [OPTION]...                       build and sign a token\n"
           "       jwtgen decode [--json] [TOKEN|-]         show a token's header and payload\n"
           "       jwtgen verify --alg NAME KEY [TOKEN|-]   check a token's signature\n"
           "Try jwtgen --help for the options.\n";
}

std::string HelpText()
{
    std::string out =
        "Usage: jwtgen [OPTION]...\n"
        "       jwtgen decode [--json] [--] [TOKEN|-]\n"
        "       jwtgen verify --alg NAME[,NAME]... [KEY] [OPTION]... [--] [TOKEN|-]\n"
        "Builds a JSON Web Token with the jwtgen module and prints it, or its readable\n"
        "dump, on standard output. jwtgen decode shows a token's header and payload;\n"
        "jwtgen verify checks its signature and times first.\n";
    size_t count = 0;
    const OptionSectionRow* sections = OptionSections(&count);
    for (size_t i = 0; i < count; ++i)
        AppendSection(sections[i], &out);
    out += "\n"
        "An option's value is the next argument, or follows = (--sub=alice, -Prole=ops).\n"
        "An argument beginning with - is never taken as a value: write --sub=-x for a\n"
        "value that begins with -. -- ends the options. Files are read up to 16 MiB.\n"
        "\n"
        "Exit status:\n";
    for (const ExitCodeRow& exit : kExitCodes) {
        out += "  " + std::to_string(exit.code);
        AppendIndented(exit.meaning, 6, &out);
    }
    return out;
}

} // namespace jwtgen_host
