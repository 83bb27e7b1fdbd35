/*
 * Takes one verification from the options to an exit status. The keys are loaded and matched
 * against the allowed algorithms before the token is read, so a key that can serve none of them is
 * a usage error whatever the token says. The parsed token is then judged through a request that
 * points into the local keys, and its contents are printed only for a valid verdict without quiet.
 * Helpers hand back message text, and most of it leaves through FailVerify, which puts the
 * command's name in front.
 */
#include "host/verify/verify_command.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "host/shared/command_output.h"
#include "host/shared/exit_codes.h"
#include "host/shared/token_input.h"
#include "host/shared/token_output.h"
#include "host/verify/token_verifier.h"
#include "host/shared/utc_date.h"
#include "host/verify/verify_key_source.h"

namespace jwtgen_host {
namespace {

int FailVerify(int code, const std::string& message) { return Fail(code, "verify: " + message); }

// Whether key serves one of the algorithms --alg lists; else *first says
// why the first does not.
bool ServesOne(const VerifyOptions& options, const VerifyKey& key, std::string* first)
{
    // KeyServesAllowed passes the same *first for each key of a set, and only an empty one is
    // filled. The message therefore explains the first key against the first algorithm listed, not
    // the last pair tried.
    for (const Algorithm* algorithm : options.allowed) {
        std::string why;
        if (KeyFor(*algorithm) == KeyKind::None || KeyFits(*algorithm, key, &why))
            return true;
        if (first->empty())
            *first = why;
    }
    return false;
}

// That the key, or a key of the set, serves at least one algorithm --alg
// lists; the token may still name another, which then fails as not valid.
bool KeyServesAllowed(const VerifyOptions& options, const VerifyKeys& keys, std::string* error)
{
    std::string first;
    if (keys.isSet) {
        for (const VerifyKey& key : keys.set.keys) {
            if (ServesOne(options, key, &first))
                return true;
        }
        *error = DescribeKeySource(options.shared.key) + " holds no key for the algorithms --alg lists (" + first
            + "); give the set that holds the issuer's keys, or list the algorithm its keys are for";
        return false;
    }
    // A key of kind None passes here because there is nothing to compare. A token that names a
    // signed algorithm is still refused later, when KeyFits finds the kinds differ.
    const VerifyKey& key = keys.key;
    if (key.kind == KeyKind::None || ServesOne(options, key, &first))
        return true;
    if (key.kind == KeyKind::Secret && !AllowsKeyKind(options, KeyKind::Secret))
        first = DescribeKeySource(options.shared.key) + " gives an HMAC secret, but --alg lists no HS algorithm; give the public key "
            "with --key-file";
    *error = first + "; give the key for the algorithm, or list the algorithm that fits it";
    return false;
}

// Both sentences must begin with a capital letter and end without a full stop: RunVerify lowers
// the first letter for one use and adds the stop for the other. A time that has no date text is
// shown as its plain number.
std::string CheckedLine(const Algorithm& used, const VerifyKey& key, const VerifyOptions& options)
{
    const std::string date = FormatUtcDate(options.expected.now);
    const std::string times = "its times hold at " + (date.empty() ? std::to_string(options.expected.now) : date)
        + (options.expected.leeway != 0 ? " (leeway " + std::to_string(options.expected.leeway) + " s)" : "");
    if (KeyFor(used) == KeyKind::None)
        return "The token carries no signature, as --alg none allows; " + times;
    return std::string("The signature is valid: ") + used.name + " with " + DescribeKey(key) + "; " + times;
}

} // namespace

int RunVerify(const VerifyOptions& options)
{
    std::string error;
    VerifyKeys keys;
    if (!LoadVerifyKeys(options, &keys, &error) || !KeyServesAllowed(options, keys, &error))
        return FailVerify(kExitUsage, error);
    std::string text;
    ParsedToken token;
    if (!ReadTokenInput(options.token, "verify", &text, &error)) {
        // The message names the command already.
        fprintf(stderr, "jwtgen: %s\n", error.c_str());
        return kExitUsage;
    }
    // A text that is no token is a token that is not valid: a script
    // testing for 5 must never let it through.
    if (!ParseToken(text, "verify", &token, &error))
        return FailVerify(kExitInvalid, "the token is not valid: " + error.substr(strlen("verify: "))
            + FileNameHint(options.token, "verify"));
    // The request borrows pointers into keys, which must stay alive and unmoved until CheckedLine
    // has described the key.
    VerifyRequest request;
    request.allowed = options.allowed;
    request.key = &keys.key;
    request.keySet = keys.isSet ? &keys.set : nullptr;
    request.claims = options.expected;
    const Algorithm* used = nullptr;
    const VerifyKey* key = nullptr;
    std::string reason;
    const Verdict verdict = VerifyParsedToken(token, request, &used, &reason, &key);
    // Failed means the signature was never judged, so it gets another status than a token found
    // invalid.
    if (verdict == Verdict::Failed)
        return FailVerify(kExitOutput, reason + "; try again");
    if (verdict == Verdict::Invalid)
        return FailVerify(kExitInvalid, "the token is not valid: " + reason);
    if (options.quiet)
        return kExitOk;
    // used and key are set only for a Valid verdict, so they may be dereferenced only after both
    // returns above.
    const std::string checked = CheckedLine(*used, *key, options);
    std::string note = checked;
    // Lowers a capital by its distance from 'A': 'T' is 84, and 84 - 65 + 97 gives 116, 't'.
    note[0] = static_cast<char>(note[0] - 'A' + 'a');
    const DecodedToken shown = ShowToken(token, options.json, checked + ".", "jwtgen: verify: " + note);
    return WriteDecodedToken(shown, "verify", &error) ? kExitOk : FailVerify(kExitOutput, error);
}

} // namespace jwtgen_host
