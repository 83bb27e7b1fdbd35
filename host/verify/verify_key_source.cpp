/*
 * Loads the key or key set that the options name, from base64url text, a file, an argument or the
 * environment. Text that may be an HMAC secret is classified first, and a PEM block or JWK is
 * never turned into a secret unless the user insists with --secret-is-text. LoadVerifyKeys picks
 * the path by source; bytes accepted as a secret end in CopySecret, while public keys go through
 * the PEM and JWK readers. Failures come back as false with a message, except that running out of
 * memory throws.
 */
#include "host/verify/verify_key_source.h"

#include <string.h>

#include <new>

#include "host/shared/base64url.h"
#include "host/verify/der_key.h"
#include "host/shared/file_reader.h"
#include "host/verify/jwk_key.h"
#include "host/shared/key_file.h"
#include "host/shared/key_text_kind.h"

namespace jwtgen_host {
namespace {

// False means there were no bytes, not that copying failed: lack of memory throws instead. The
// kind is Secret either way, so a caller that needs a non-empty key must test the result.
bool CopySecret(const char* bytes, size_t size, VerifyKey* key)
{
    if (!key->secret.Resize(size))
        throw std::bad_alloc();
    memcpy(key->secret.data(), bytes, size);
    key->kind = KeyKind::Secret;
    return size > 0;
}

const char kDerAdvice[] = "convert it to PEM first: openssl pkey -inform DER -pubin -in KEY -out KEY.pem (without "
                           "-pubin for a private key; openssl x509 -inform DER for a certificate)";

// The file a key option names: a key set as text, a key file as bytes (an
// HMAC secret may be any bytes, as from --secret); false with *error.
bool ReadKeyText(const VerifyOptions& options, SecretBuffer<char>* text, std::string* error)
{
    ReadProblem problem;
    // A key set is JSON and is read as text; a single key file is read as bytes, since a secret
    // need not be text. The same flag picks the wording of the messages below.
    const bool set = options.shared.key.source == KeySource::JwkSetFile;
    const ReadStatus status = set ? ReadTextFile(options.shared.key.file, text, &problem)
                                  : ReadFileBytes(options.shared.key.file, text, &problem);
    if (status == ReadStatus::NoMemory)
        throw std::bad_alloc();
    // The DER test is for single key files only, and --secret-is-text turns it off.
    if (status == ReadStatus::Ok) {
        // Binary, yet never a secret: MACing with a public key's bytes is
        // the algorithm-confusion forgery, as with its PEM text.
        if (set || options.shared.key.secretIsText || !IsDerKey(text->data(), text->size()))
            return true;
        *error = DescribeKeySource(options.shared.key) + " holds a DER (binary) key, never taken as an HMAC secret: verify reads "
            "keys in PEM or JWK, so " + kDerAdvice;
        return false;
    }
    *error = DescribeReadProblem(set ? "key set file" : "key file", options.shared.key.file, status, problem);
    if (problem.beginsLikeDer)
        *error += std::string("; it looks like a DER (binary) key, so ") + kDerAdvice;
    else if (set)
        *error += "; give --jwks a JWK Set, the JSON text an issuer publishes";
    else
        *error += "; give --key-file a PEM public key, a certificate, a JWK, or a file holding the HMAC secret";
    return false;
}

// A PEM block or JWK given where an HMAC secret is read: never taken as one.
std::string RefusedKeyText(const VerifyOptions& options, KeyTextKind kind)
{
    const std::string source = DescribeKeySource(options.shared.key) + " holds " + KeyTextKindName(kind);
    const std::string insist = ", or add --secret-is-text if the text is truly the shared secret";
    // The hint about --secret-is-text is left out here, since with no HS algorithm listed the text
    // could not serve as a secret anyway.
    if (!AllowsKeyKind(options, KeyKind::Secret))
        // No HS algorithm is listed: the text is a key given the wrong way.
        return source + ", which verify reads only from a file; give it with --key-file PATH"
            + (kind == KeyTextKind::Jwk ? " (a JWK Set with --jwks PATH)" : "");
    return source + ", which is never taken as an HMAC secret: a token MACed with a public key's text is the "
        "algorithm-confusion forgery; "
        + (kind == KeyTextKind::Pem ? "give the key with --key-file and --alg RS256, ES256 or another of its type"
                                    : "give an RSA or EC JWK with --key-file and --alg RS256, ES256 or another of its "
                                      "type, an oct JWK's key with --secret-base64url")
        + insist;
}

bool ReadSingleJwk(const VerifyOptions& options, const char* text, size_t size, VerifyKey* key, std::string* error)
{
    const KeyJson jwk = LoadKeyJson(text, size, error);
    // A "keys" member marks a whole set, so ReadJwk is not tried on it. This message, like one
    // from LoadKeyJson or ReadJwk, is then prefixed with the key's source below.
    if (jwk && json_object_get(jwk.get(), "keys") != nullptr)
        *error = "it holds a JWK Set; give it with --jwks";
    if (jwk && json_object_get(jwk.get(), "keys") == nullptr && ReadJwk(jwk.get(), key, error))
        return true;
    *error = DescribeKeySource(options.shared.key) + " holds no JWK verify can use: " + *error;
    return false;
}

// The file's own text decides how it is read: a JWK, a PEM key or a secret. --secret-is-text skips
// that choice and takes the bytes as a secret.
bool ReadKeyFile(const VerifyOptions& options, VerifyKey* key, std::string* error)
{
    SecretBuffer<char> file;
    if (!ReadKeyText(options, &file, error))
        return false;
    const KeyTextKind kind = options.shared.key.secretIsText ? KeyTextKind::Secret : ClassifyKeyText(file.data(), file.size());
    if (kind == KeyTextKind::Jwk)
        return ReadSingleJwk(options, file.data(), file.size(), key, error);
    // With HS256 and RS256 both listed, a PEM file is read as a public key; with HS256 alone it
    // falls through to the refusal below and never becomes a secret.
    if (kind == KeyTextKind::Pem && AllowsPublicKey(options)) {
        if (ReadPublicKey(file.data(), file.size(), key, error))
            return true;
        *error = DescribeKeySource(options.shared.key) + ": " + *error;
        return false;
    }
    if (kind != KeyTextKind::Secret) {
        *error = RefusedKeyText(options, kind);
        return false;
    }
    // A line end at the end of the file is not counted as part of the secret unless keepNewline is
    // set. A file with nothing else gives size 0, which CopySecret answers with false.
    const size_t size = options.shared.key.keepNewline ? file.size() : SizeWithoutLineEnd(file.data(), file.size());
    if (!CopySecret(file.data(), size, key)) {
        *error = DescribeKeySource(options.shared.key) + " holds no secret but a line end; give a file that holds the key";
        return false;
    }
    return true;
}

bool DecodeSecret(const VerifyOptions& options, VerifyKey* key, std::string* error)
{
    WipedString bytes;
    WipedString text;  // the secret's encoding is the secret too
    text.text = options.shared.key.secret;
    // Text that decodes may still be spelled in a non-canonical way. A failed decode is reported
    // as "not base64url", and a reason from the second check as "not canonical base64url" with
    // that reason after it.
    const bool decoded = DecodeBase64Url(text.text, &bytes.text);
    const std::string why = decoded ? NonCanonicalBase64Url(text.text) : std::string();
    if (!decoded || !why.empty()) {
        *error = "--secret-base64url is not " + std::string(decoded ? "canonical " : "") + "base64url"
            + (why.empty() ? std::string() : ": " + why)
            + "; give the key's bytes in the URL-safe alphabet (A-Z a-z 0-9 - _) without padding, as a JWK's \"k\"";
        return false;
    }
    // Empty text can pass the checks above, so a key of no bytes is refused here.
    if (!CopySecret(bytes.text.data(), bytes.text.size(), key)) {
        *error = "--secret-base64url encodes no bytes; give the key";
        return false;
    }
    return true;
}

} // namespace

// "none" uses no key and HS algorithms use a secret, so neither counts; one RS, PS, ES or EdDSA
// entry is enough.
bool AllowsPublicKey(const VerifyOptions& options)
{
    for (const Algorithm* algorithm : options.allowed) {
        if (KeyFor(*algorithm) != KeyKind::None && KeyFor(*algorithm) != KeyKind::Secret)
            return true;
    }
    return false;
}

// Asks for one exact kind, where AllowsPublicKey accepts any kind of public key.
bool AllowsKeyKind(const VerifyOptions& options, KeyKind kind)
{
    for (const Algorithm* algorithm : options.allowed) {
        if (KeyFor(*algorithm) == kind)
            return true;
    }
    return false;
}

// On false, *keys may be partly filled and must not be used. A source of None succeeds and leaves
// the key's kind at None, which KeyServesAllowed lets pass.
bool LoadVerifyKeys(const VerifyOptions& options, VerifyKeys* keys, std::string* error)
{
    switch (options.shared.key.source) {
    case KeySource::None:
        return true;
    case KeySource::Base64Url:
        return DecodeSecret(options, &keys->key, error);
    case KeySource::File:
        return ReadKeyFile(options, &keys->key, error);
    case KeySource::JwkSetFile: {
        SecretBuffer<char> file;
        if (!ReadKeyText(options, &file, error))
            return false;
        if (!ReadJwkSet(file.data(), file.size(), &keys->set, error)) {
            *error = DescribeKeySource(options.shared.key) + ": " + *error;
            return false;
        }
        // Set only once the set has been read. From here on KeyServesAllowed searches the set and
        // RunVerify hands it to the verifier in place of the single key.
        keys->isSet = true;
        return true;
    }
    case KeySource::Argument:
    case KeySource::Environment:
        break;
    }
    // An argument and an environment value share this path. The text must be non-null and end in a
    // NUL, since strlen measures it.
    const char* text = options.shared.key.secret;
    const size_t size = strlen(text);
    // Unlike in a file, a PEM block or JWK is refused here even when RS256 is listed, because
    // verify reads such keys only from files.
    const KeyTextKind kind = options.shared.key.secretIsText ? KeyTextKind::Secret : ClassifyKeyText(text, size);
    if (kind != KeyTextKind::Secret) {
        // Never quoted: the text may be a secret after all.
        *error = RefusedKeyText(options, kind);
        return false;
    }
    // Any bytes key an HMAC: a verifier need not share the interface's
    // limit to text.
    CopySecret(text, size, &keys->key);
    return true;
}

} // namespace jwtgen_host
