/*
 * Runs jwtgen verify from parsed options to an exit code. The key is loaded and matched against
 * the allowed algorithms before the token is read, so a key problem is reported first. The token
 * is then parsed and judged, and a valid one is shown with a line saying what was checked. Usage
 * errors, an invalid token and a failure to finish the check or write the result have separate
 * exit codes. Running out of memory while the key is loaded is thrown as std::bad_alloc, which
 * nothing here catches.
 */
#include "host/verify_command.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "host/der_key.h"
#include "host/exit_codes.h"
#include "host/file_reader.h"
#include "host/key_file.h"
#include "host/key_text_kind.h"
#include "host/token_input.h"
#include "host/token_output.h"
#include "host/token_verifier.h"
#include "host/utc_date.h"

namespace jwtgen_host {
namespace {

// Hands the code back so that a caller can report and return in one statement.
int Fail(int code, const std::string& message)
{
    fprintf(stderr, "jwtgen: verify: %s\n", message.c_str());
    return code;
}

bool ListsKind(const Options& options, KeyKind kind)
{
    for (const Algorithm* algorithm : options.allowed) {
        if (algorithm->key == kind)
            return true;
    }
    return false;
}

// Returns whether a byte is left to serve as the secret. On false the key has already been changed
// to an empty one of kind Secret, so the caller must not go on with it.
bool CopySecret(const char* bytes, size_t size, bool stripLineEnd, VerifyKey* key)
{
    if (stripLineEnd)
        size = SizeWithoutLineEnd(bytes, size);
    if (!key->secret.Resize(size))
        throw std::bad_alloc();
    memcpy(key->secret.data(), bytes, size);
    key->kind = KeyKind::Secret;
    return size > 0;
}

// The key the options give: a PEM text read as a public key, anything else
// (or a PEM text the user says is a secret) as an HMAC secret.
bool LoadVerifyKey(const Options& options, VerifyKey* key, std::string* error)
{
    // Success without a key: the caller sees that the kind is still None and skips the matching
    // against --alg.
    if (options.keySource == KeySource::None)
        return true;
    // Declared at function level because text points into it after the file is read, up to the
    // copy at the end.
    SecretBuffer<char> file;
    const char* text = options.secret;
    size_t size = text != nullptr ? strlen(text) : 0;
    if (options.keySource == KeySource::File) {
        ReadProblem problem;
        const ReadStatus status = ReadFileBytes(options.keyFile, &file, &problem);
        if (status == ReadStatus::NoMemory)
            throw std::bad_alloc();
        if (status != ReadStatus::Ok) {
            *error = DescribeReadProblem("key file", options.keyFile, status, problem)
                + "; give --key-file a PEM public key, a certificate, or a file holding the HMAC secret";
            return false;
        }
        text = file.data();
        size = file.size();
    }
    // Looks at the raw bytes before they are classified as text. Saying that the key is a secret
    // skips this test and the classification below.
    if (!options.secretIsText && IsDerKey(text, size)) {
        *error = DescribeKeySource(options) + " holds a DER (binary) key, never taken as an HMAC secret: verify "
            "reads keys in PEM, so convert it to PEM first: openssl pkey -inform DER -pubin -in KEY -out KEY.pem "
            "(without -pubin for a private key; openssl x509 -inform DER for a certificate)";
        return false;
    }
    const KeyTextKind kind = options.secretIsText ? KeyTextKind::Secret : ClassifyKeyText(text, size);
    const bool publicKeyWanted = ListsKind(options, KeyKind::Rsa) || ListsKind(options, KeyKind::Ec);
    // PEM is read as a public key only from a file and only when an RSA or EC algorithm is listed.
    // A PEM file given with HS256 alone therefore goes on to the refusal below instead of becoming
    // an HMAC secret.
    if (kind == KeyTextKind::Pem && options.keySource == KeySource::File && publicKeyWanted) {
        if (ReadPublicKey(text, size, key, error))
            return true;
        *error = DescribeKeySource(options) + ": " + *error;
        return false;
    }
    if (kind != KeyTextKind::Secret) {
        // Never quoted: the text may be a secret after all.
        *error = DescribeKeySource(options) + " holds " + KeyTextKindName(kind) + ", which is never taken as an HMAC "
            "secret: a token MACed with a public key's text is the algorithm-confusion forgery; "
            + (kind == KeyTextKind::Pem ? "give the key with --key-file and --alg RS256, ES256 or another of its type"
                                        : "jwtgen reads keys in PEM, so convert the JWK to PEM")
            + ", or add --secret-is-text if the text is truly the shared secret";
        return false;
    }
    // Editors often end a file with a newline that is not part of the secret, so it is dropped
    // unless the user asks to keep it. A secret from another source is used byte for byte.
    const bool fromFile = options.keySource == KeySource::File;
    if (!CopySecret(text, size, fromFile && !options.keepNewline, key)) {
        *error = DescribeKeySource(options) + " holds no secret but a line end; give a file that holds the key";
        return false;
    }
    return true;
}

// That the key serves at least one algorithm --alg lists; the token may
// still name another, which then fails as not valid.
bool KeyServesAllowed(const Options& options, const VerifyKey& key, std::string* error)
{
    // Keeps the reason of the first mismatch, which is reported only if no algorithm fits. With
    // RS256,HS256 and an HMAC secret, RS256 sets it, but HS256 then fits and the function returns
    // true.
    std::string first;
    for (const Algorithm* algorithm : options.allowed) {
        std::string why;
        if (algorithm->key == KeyKind::None || KeyFits(*algorithm, key, &why))
            return true;
        if (first.empty())
            first = why;
    }
    // Replaces the reason kept above, since a secret without any HS algorithm in the list calls
    // for a different key.
    if (key.kind == KeyKind::Secret && !ListsKind(options, KeyKind::Secret))
        first = DescribeKeySource(options) + " gives an HMAC secret, but --alg lists no HS algorithm; give the public key "
            "with --key-file";
    *error = first + "; give the key for the algorithm, or list the algorithm that fits it";
    return false;
}

// The text must begin with a capital ASCII letter and carry no final full stop: RunVerify lowers
// the first and adds the second.
std::string CheckedLine(const Algorithm& used, const VerifyKey& key, const Options& options)
{
    // An empty date means that the time could not be formatted, and the plain number of seconds is
    // shown instead.
    const std::string date = FormatUtcDate(options.expected.now);
    const std::string times = "its times hold at " + (date.empty() ? std::to_string(options.expected.now) : date)
        + (options.expected.leeway != 0 ? " (leeway " + std::to_string(options.expected.leeway) + " s)" : "");
    if (used.key == KeyKind::None)
        return "The token carries no signature, as --alg none allows; " + times;
    return std::string("The signature is valid: ") + used.name + " with " + DescribeKey(key) + "; " + times;
}

} // namespace

int RunVerify(const Options& options)
{
    std::string error;
    VerifyKey key;
    if (!LoadVerifyKey(options, &key, &error) || (key.kind != KeyKind::None && !KeyServesAllowed(options, key, &error)))
        return Fail(kExitUsage, error);
    std::string text;
    ParsedToken token;
    if (!ReadTokenInput(options, "verify", &text, &error) || !ParseToken(text, "verify", &token, &error)) {
        // ParseToken's message names the command already.
        fprintf(stderr, "jwtgen: %s\n", error.c_str());
        return kExitUsage;
    }
    VerifyRequest request;
    request.allowed = options.allowed;
    // The request only points at the key, so the local variable must live until the check is done.
    request.key = &key;
    request.claims = options.expected;
    const Algorithm* used = nullptr;
    std::string reason;
    const Verdict verdict = VerifyParsedToken(token, request, &used, &reason);
    if (verdict == Verdict::Failed)
        return Fail(kExitOutput, reason + "; try again");
    if (verdict == Verdict::Invalid)
        return Fail(kExitInvalid, "the token is not valid: " + reason);
    // Quiet drops the report of a valid token; the failures above have already been written to
    // standard error.
    if (options.quiet)
        return kExitOk;
    const std::string checked = CheckedLine(*used, key, options);
    std::string note = checked;
    // Turns the leading T into t for use after the command's prefix: 84 - 65 + 97 is 116.
    note[0] = static_cast<char>(note[0] - 'A' + 'a');
    const DecodedToken shown = ShowToken(token, options.decodeJson, checked + ".", "jwtgen: verify: " + note);
    // A valid token whose output cannot be written still ends in an error code, so success also
    // means that the result was delivered.
    return WriteDecodedToken(shown, "verify", &error) ? kExitOk : Fail(kExitOutput, error);
}

} // namespace jwtgen_host
