/*
 * Words the errors for arguments that match no option. An unknown option name is tried first as a
 * header parameter, when the scope includes signing, then against the option table through
 * ClosestOption, and gets a general pointer to --help when both fail. A plain argument is compared
 * with words that are not subcommands here, and only if it comes first. Both paths return finished
 * text and keep no state.
 */
#include "host/options/option_advice.h"

#include <string.h>

#include "host/options/option_table.h"

namespace jwtgen_host {
namespace {

// Header parameters other tools set; the module's header is fixed.
const char* const kHeaderParameters[] = {"kid", "typ", "cty", "jku", "jwk", "x5u", "x5c", "x5t", "crit", "header"};

const char kBuildsWithoutSubcommand[] = "%s is no subcommand: tokens are built with jwtgen sign and options, "
    "so write jwtgen sign --sub alice --secret-env NAME ..., not jwtgen %s ...; see jwtgen sign --help";

// Words users of other JWT tools type first, and what jwtgen does instead.
const struct {
    const char* word;
    const char* advice;  // %s is the word
} kSubcommandWords[] = {
    {"encode", kBuildsWithoutSubcommand},
    {"generate", kBuildsWithoutSubcommand},
    {"create", kBuildsWithoutSubcommand},
    {"new", kBuildsWithoutSubcommand},
    {"validate", "%s is no subcommand: a token is checked with jwtgen verify --alg NAME and a key; see jwtgen --help"},
    {"check", "%s is no subcommand: a token is checked with jwtgen verify --alg NAME and a key; see jwtgen --help"},
    {"help", "%s is no subcommand; see jwtgen --help"},
    {"version", "%s is no subcommand; see jwtgen --version"},
};

bool IsHeaderParameter(const std::string& name)
{
    for (const char* parameter : kHeaderParameters) {
        if (name == std::string("--") + parameter)
            return true;
    }
    return false;
}

// pattern with each %s replaced by word.
std::string Fill(const char* pattern, const char* word)
{
    std::string text = pattern;
    // The search goes on from where the word was put, so a word holding %s itself would keep the
    // loop going for ever; the words passed in come from kSubcommandWords and hold none.
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at))
        text.replace(at, 2, word);
    return text;
}

} // namespace

std::string UnknownOptionMessage(unsigned scope, const std::string& name)
{
    // Only the builder writes a header; verify shows what a token's holds.
    if ((scope & kScopeGenerate) != 0 && IsHeaderParameter(name))
        return "unknown option " + name + ": the module writes a fixed header, \"typ\" and \"alg\" only, so a "
            "token from jwtgen carries no \"" + name.substr(2) + "\"; see jwtgen --help";
    // In verify's scope --jwk gets past the header test and is answered here with --jwks, the one
    // option there that begins with it.
    const OptionRow* meant = ClosestOption(scope, name);
    if (meant != nullptr)
        return "unknown option " + name + "; did you mean " + meant->name + "? See jwtgen --help";
    if (scope == kScopeDecode)
        return "unknown option " + name + "; decode takes --json and a token, see jwtgen --help";
    return "unknown option " + name + "; see jwtgen --help";
}

std::string NotAnOptionMessage(int index, const char* argument)
{
    // A word such as encode further on gets the general message, which gives its position instead
    // of its text.
    if (index == 1) {
        for (const auto& word : kSubcommandWords) {
            if (strcmp(argument, word.word) == 0)
                return Fill(word.advice, word.word);
        }
    }
    return "argument " + std::to_string(index) + " is not an option; options begin with - or --, "
        "see jwtgen --help";
}

} // namespace jwtgen_host
