// The command's options, described once: the parsers look each argument up
// here and --help is written from here; a test holds the man page and
// doc/command.md to the same names.
#ifndef JWTGEN_HOST_OPTION_TABLE_H
#define JWTGEN_HOST_OPTION_TABLE_H

#include <stddef.h>

#include <string>

namespace jwtgen_host {

enum class OptionId {
    Alg, Secret, SecretEnv, KeyFile, KeepNewline, SecretIsText, Sub, Iss, Aud, Jti, Exp, Nbf, Iat, NoIat,
    TextClaim, IntClaim, BoolClaim, Json, Dump, Strict, Module, Help, Version, DecodeJson,
    VerifyAlg, VerifyKeyFile, ExpectIss, ExpectSub, ExpectAud, Leeway, Now, Quiet,
    Jwks, SecretBase64Url,
};

// The actions that take an option, as bits of OptionRow::actions.
enum OptionScope : unsigned {
    kScopeGenerate = 1u << 0,  // jwtgen [OPTION]...
    kScopeDecode = 1u << 1,    // jwtgen decode
    kScopeVerify = 1u << 2,    // jwtgen verify
};

// Where --help lists an option; the sections are printed in this order.
enum class OptionSection { Signing, RegisteredClaims, CustomClaims, Output, Decode, Verify };

struct OptionRow {
    const char* name;    // "--alg", "-P"
    const char* alias;   // another spelling ("-h" of --help), or nullptr
    OptionId id;
    const char* value;   // the value's placeholder in --help, or nullptr for a switch
    unsigned scopes;     // OptionScope bits
    OptionSection section;
    // What --help says: lines of at most 54 columns, joined by "\n".
    const char* help;
};

struct OptionSectionRow {
    OptionSection section;
    const char* title;  // its heading in --help
    const char* note;   // lines printed after its options, each indented by two; or nullptr
};

// The table, in the order --help lists it.
const OptionRow* OptionTable(size_t* count);
const OptionSectionRow* OptionSections(size_t* count);

// The row of an option that scope takes, by name or alias; nullptr for none.
const OptionRow* FindOption(unsigned scope, const std::string& name);

// The option of scope that a user who typed name most likely meant: the
// same in another case, the one name begins with (--subject: --sub), the
// one alone that begins with name (--key: --key-file), or one a slip or
// two away (--secrte: --secret); nullptr when none is near.
const OptionRow* ClosestOption(unsigned scope, const std::string& name);

// The option argv[*i] names, as scope takes it, with *option its name as
// written and *value its value (after "=", or the next argument, *i moved
// on to it) or null for a switch. Null with *error for an option scope
// does not take, or a value missing or given to a switch; *error quotes
// only the option's name, never a value.
const OptionRow* TakeOption(int argc, char** argv, int* i, unsigned scope, std::string* option, const char** value,
    std::string* error);

} // namespace jwtgen_host

#endif
