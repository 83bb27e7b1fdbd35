/*
 * Builds the help pages as one string, from the option table, the section list, the exit codes and
 * the texts kept here. HelpText looks the page up in kPages: a page found there goes to PageText,
 * and the overview, which has no entry, is put together in HelpText itself. The helpers append to
 * the same string, so the line it currently ends with decides how the next text is padded.
 */
#include "host/help_text.h"

#include <string.h>

#include "host/shared/exit_codes.h"
#include "host/options/option_table.h"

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
    // At least one space must separate the label from the text. With column 25, a label of 24
    // characters gets one space, and one of 25 sends the text to a new line.
    if (used + 1 > column)
        *out += "\n" + std::string(column, ' ');
    else
        out->append(column - used, ' ');
    // Lines after the first are indented here, and the last newline is added below, so the text
    // itself should not end with one.
    for (const char* c = lines; *c != '\0'; ++c) {
        out->push_back(*c);
        if (*c == '\n')
            out->append(column, ' ');
    }
    out->push_back('\n');
}

// Gives "  alias, name value", leaving out the alias or the value when the row has none.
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
    // The whole table is scanned for each section, so a section's rows need not be adjacent; they
    // print in table order.
    for (size_t i = 0; i < count; ++i) {
        if (table[i].section != section.section)
            continue;
        *out += Label(table[i]);
        AppendIndented(table[i].help, kDescriptionColumn, out);
    }
    // A note is optional. Each of its lines is indented by two, and its closing newline is added
    // here.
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

// One command's page: what it is, its options from the table (by section
// for signing, whose options are many; else its own section's first), the
// note on secrets where it takes one, and examples.
struct CommandPage {
    HelpPage page;
    // A bit mask, tested against the scopes of a row, so one option can appear on several pages.
    unsigned scope;
    const char* usage;  // lines, each ended by "\n"
    const char* about;  // the same; nullptr: the note of section
    // Its rows come first on a decode or verify page, and its note replaces a null about.
    OptionSection section;
    bool takesSecret;
    const char* examples;  // command lines, each ended by "\n"
};

// A page with a null about needs a section that OptionSections lists with a note, because PageText
// uses both without a check. The overview must stay out of this table: HelpText tells it apart by
// finding no entry.
const CommandPage kPages[] = {
    {HelpPage::Sign, kScopeGenerate,
        "Usage: jwtgen sign [OPTION]...\n"
        "       jwtgen [OPTION]...\n",
        "Builds a JSON Web Token with the jwtgen module and prints it, or its readable\n"
        "dump, on standard output. The bare form, without sign, does the same.\n",
        OptionSection::Signing, true,
        "jwtgen sign --secret-env JWT_SECRET --sub alice --exp +1h\n"
        "jwtgen sign --alg ES256 --key-file ec.pem --sub alice -P role=ops\n"
        "jwtgen sign --alg none --json @claims.json --dump\n"},
    {HelpPage::Decode, kScopeDecode, "Usage: jwtgen decode [--json] [--] [TOKEN|-]\n", nullptr,
        OptionSection::Decode, false,
        "jwtgen sign --alg none --sub alice | jwtgen decode\n"
        "jwtgen decode --json - < token.txt\n"
        "jwtgen decode -- \"$TOKEN\"\n"},
    {HelpPage::Verify, kScopeVerify,
        "Usage: jwtgen verify --alg NAME[,NAME]... [KEY] [OPTION]... [--] [TOKEN|-]\n", nullptr,
        OptionSection::Verify, true,
        "jwtgen verify --alg RS256,ES256 --key-file public.pem \"$TOKEN\"\n"
        "jwtgen verify --alg HS256 --secret-env JWT_SECRET --iss auth -q < token.txt\n"
        "jwtgen verify --alg RS256 --key-file public.pem --leeway 30s --json \"$TOKEN\"\n"},
};

// Null for a page without an entry, which is the case for the overview.
const CommandPage* FindPage(HelpPage page)
{
    for (const CommandPage& each : kPages) {
        if (each.page == page)
            return &each;
    }
    return nullptr;
}

// Null when the list has no such section; PageText relies on finding the ones it asks for.
const OptionSectionRow* FindSection(OptionSection section)
{
    size_t count = 0;
    const OptionSectionRow* sections = OptionSections(&count);
    for (size_t i = 0; i < count; ++i) {
        if (sections[i].section == section)
            return &sections[i];
    }
    return nullptr;
}

// Each line of text (lines ended by "\n") indented by two.
void AppendLines(const char* text, std::string* out)
{
    // Indentation is written when a line's first character arrives, so nothing trails the last
    // newline. Unlike AppendIndented, this adds no newline of its own.
    bool lineStart = true;
    for (const char* c = text; *c != '\0'; ++c) {
        if (lineStart)
            *out += "  ";
        out->push_back(*c);
        lineStart = *c == '\n';
    }
}

// The rows of scope: those of the section first, then the others.
void AppendScopeOptions(unsigned scope, OptionSection first, std::string* out)
{
    size_t count = 0;
    const OptionRow* table = OptionTable(&count);
    // Two passes over the table: the first keeps rows whose section is first, the second the rest.
    // A row in scope therefore prints once, and table order holds within each pass.
    for (const bool own : {true, false}) {
        for (size_t i = 0; i < count; ++i) {
            if ((table[i].scopes & scope) == 0 || (table[i].section == first) != own)
                continue;
            *out += Label(table[i]);
            AppendIndented(table[i].help, kDescriptionColumn, out);
        }
    }
}

void AppendExitStatus(std::string* out)
{
    *out += "\nExit status:\n";
    for (const ExitCodeRow& exit : kExitCodes) {
        *out += "  " + std::to_string(exit.code);
        // A one-digit code fills three columns with its indent, so three spaces follow, and
        // further lines of the meaning start at column 6 too.
        AppendIndented(exit.meaning, 6, out);
    }
}

// Orders a page as usage, description, options, examples and exit status.
std::string PageText(const CommandPage& page)
{
    const OptionSectionRow* own = FindSection(page.section);
    std::string out = page.usage;
    if (page.about != nullptr) {
        out += page.about;
    } else {
        // Section notes carry no final newline, while the about texts do, so one is added in this
        // branch alone.
        out += own->note;
        out += "\n";
    }
    size_t count = 0;
    const OptionSectionRow* sections = OptionSections(&count);
    // Signing options span several sections, so this page prints them whole, with titles and
    // notes, and leaves out the two sections of the other commands. The other pages list their
    // rows under a single heading.
    if (page.scope == kScopeGenerate) {
        for (size_t i = 0; i < count; ++i) {
            if (sections[i].section != OptionSection::Decode && sections[i].section != OptionSection::Verify)
                AppendSection(sections[i], &out);
        }
    } else {
        out += "\nOptions:\n";
        AppendScopeOptions(page.scope, page.section, &out);
        if (page.takesSecret) {
            // This note is kept with the signing section. The sign page gets it through
            // AppendSection, so takesSecret matters in this branch alone.
            AppendLines(FindSection(OptionSection::Signing)->note, &out);
            out += "\n";
        }
    }
    out += "\nExamples:\n";
    AppendLines(page.examples, &out);
    AppendExitStatus(&out);
    return out;
}

} // namespace

// Written by hand rather than from the table: a change to a subcommand's syntax has to be repeated
// here, in kPages and in the overview text of HelpText.
std::string UsageText()
{
    return "Usage: jwtgen [sign] [OPTION]...                build and sign a token\n"
           "       jwtgen decode [--json] [TOKEN|-]         show a token's header and payload\n"
           "       jwtgen verify --alg NAME KEY [TOKEN|-]   check a token's signature\n"
           "Try jwtgen --help for the options.\n";
}

// Gives an empty string, not null, for the overview, so the result can be used as text without a
// check.
const char* HelpExamples(HelpPage page)
{
    const CommandPage* found = FindPage(page);
    return found != nullptr ? found->examples : "";
}

std::string HelpText(HelpPage page)
{
    const CommandPage* one = FindPage(page);
    if (one != nullptr)
        return PageText(*one);
    std::string out =
        "Usage: jwtgen [sign] [OPTION]...\n"
        "       jwtgen decode [--json] [--] [TOKEN|-]\n"
        "       jwtgen verify --alg NAME[,NAME]... [KEY] [OPTION]... [--] [TOKEN|-]\n"
        "Builds a JSON Web Token with the jwtgen module and prints it, or its readable\n"
        "dump, on standard output. jwtgen decode shows a token's header and payload;\n"
        "jwtgen verify checks its signature and times first. jwtgen sign, decode and\n"
        "verify --help print the page of one command, with examples.\n";
    size_t count = 0;
    const OptionSectionRow* sections = OptionSections(&count);
    // Every section is listed here, those of decode and verify included. AppendSection starts each
    // with a blank line.
    for (size_t i = 0; i < count; ++i)
        AppendSection(sections[i], &out);
    out += "\n"
        "An option's value is the next argument, or follows = (--sub=alice, -Prole=ops).\n"
        "An argument beginning with - is never taken as a value: write --sub=-x for a\n"
        "value that begins with -. -- ends the options. Files are read up to 16 MiB.\n";
    AppendExitStatus(&out);
    return out;
}

} // namespace jwtgen_host
