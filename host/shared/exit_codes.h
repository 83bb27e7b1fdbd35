// What the command's exit status tells a script: the one table that --help
// prints and that the man page and doc/command.md are held to by a test.
// The rule: 2 when the command itself refuses what it was given; 1 when the
// module refuses an operation, an unfit key among them (the command then
// reads the key only to say why).
#ifndef JWTGEN_HOST_EXIT_CODES_H
#define JWTGEN_HOST_EXIT_CODES_H

namespace jwtgen_host {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;   // the module refused an operation
constexpr int kExitUsage = 2;     // a bad option, or a file that cannot be read
constexpr int kExitNoModule = 3;  // the module cannot be loaded, or gave no generator
constexpr int kExitOutput = 4;    // the output cannot be written, or memory ran out
// verify: the token was checked and is not to be trusted: a bad signature, an
// algorithm --alg does not allow or the key is not for, a failed claim check,
// or a text that is no compact token, written as one token only can be.
constexpr int kExitInvalid = 5;
// decode: the token cannot be read (not three base64url parts, a header that
// is no JSON object); a script tells it from a mistake in the command line.
constexpr int kExitUnreadableToken = 6;

struct ExitCodeRow {
    int code;
    const char* meaning;  // as --help says it, lines of at most 72 columns joined by "\n"
};

constexpr ExitCodeRow kExitCodes[] = {
    {kExitOk, "the token, its dump, the decoded token, the help or the version was\n"
              "printed; for verify, the token is valid"},
    {kExitRefused, "the module refused an operation: a key that does not fit the\n"
                   "algorithm (a public, encrypted or damaged key, a certificate, a key\n"
                   "of the wrong type, curve or size), no key, or a claim given twice;\n"
                   "the message ends with the operation and its status"},
    {kExitUsage, "usage error, refused by the command itself: no arguments, a bad\n"
                 "option or value, a file or standard input that cannot be read or is\n"
                 "not text (a DER key among them), claims that are not one JSON\n"
                 "object, a secret or claim the module would change (a leading\n"
                 "byte-order mark, text the code page cannot hold), a PEM block or\n"
                 "JWK given as an HMAC secret, a key unfit for\n"
                 "every algorithm --alg lists, or with --strict a token no verifier\n"
                 "takes"},
    {kExitNoModule, "the module cannot be loaded, is not the jwtgen module, or gives no\n"
                    "generator"},
    {kExitOutput, "the output cannot be written, or memory ran out"},
    {kExitInvalid, "verify: the token is not valid: a bad signature, an algorithm that\n"
                   "--alg does not allow or the key is not for, expired, not yet valid,\n"
                   "a failed --iss, --sub or --aud, a \"kid\" no key of --jwks has, or a\n"
                   "text that is not a compact token in canonical base64url"},
    {kExitUnreadableToken, "decode: the token cannot be read: not three base64url parts, or a\n"
                           "header or JSON-looking payload that is not a JSON object"},
};

} // namespace jwtgen_host

#endif
