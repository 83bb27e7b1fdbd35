/*
 * Turns one parsed JWK into a VerifyKey, and loads and wipes the JSON that key files hold. ReadJwk
 * checks "alg", "use" and "key_ops", then hands over by "kty" to a reader that decodes the
 * base64url members. The RSA, EC and OKP readers build an OpenSSL key and pass it through
 * TakeMadeKey, while the "oct" reader copies the bytes into the key's secret. The "alg" and "kid"
 * are filled in last, once the key itself was accepted.
 */
#include "host/verify/jwk_key.h"

#include <string.h>

#include <iterator>
#include <memory>
#include <new>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/param_build.h>

#include "host/shared/base64url.h"
#include "host/platform/secret_buffer.h"
#include "host/shared/openssl_owned.h"

namespace jwtgen_host {
namespace {

using Bignum = std::unique_ptr<BIGNUM, FreeBignum>;

// The ECDSA row of the algorithm table whose curve crv names (RFC 7518),
// or null: its R and S are each as wide as a coordinate.
const Algorithm* EcdsaCurve(const char* crv)
{
    for (const Algorithm& algorithm : JWT::Jws::kAlgorithms) {
        if (algorithm.family == Family::Ecdsa && crv != nullptr && strcmp(crv, algorithm.curve) == 0)
            return &algorithm;
    }
    return nullptr;
}

// Null both for an absent member and for one that is not a string, so callers that must tell these
// apart also call json_object_get. The text belongs to jwk and must not outlive it.
const char* TextMember(const json_t* jwk, const char* name)
{
    return json_string_value(json_object_get(jwk, name));
}

// The bytes of the base64url member name; false with *error.
bool BytesMember(const json_t* jwk, const char* name, std::string* bytes, std::string* error)
{
    const json_t* value = json_object_get(jwk, name);
    // The member may be the "k" of an "oct" key, so its encoded text is treated as secret too.
    WipedString encoded;
    if (json_is_string(value))
        encoded.text.assign(json_string_value(value), json_string_length(value));
    // A member that decodes to no bytes is refused here as well, so the readers never see an empty
    // value.
    if (!json_is_string(value) || !DecodeBase64Url(encoded.text, bytes) || bytes->empty()) {
        *error = std::string("its \"") + name + "\" is " + (value == nullptr ? "missing" : "not base64url text");
        return false;
    }
    // Text can decode and still be spelled oddly: the last four bits of a two-character group are
    // unused, so a lenient decoder reads both "AQ" and "AR" as the byte 01. An empty answer means
    // there is nothing to object to.
    const std::string why = NonCanonicalBase64Url(encoded.text);
    if (!why.empty()) {
        *error = std::string("its \"") + name + "\" is not canonical base64url: " + why;
        return false;
    }
    return true;
}

// A key made from params by the provider of type, checked as a public key
// (an EC point on its curve, an RSA modulus that is odd and an exponent
// that fits it).
EVP_PKEY* KeyFromParams(const char* type, OSSL_PARAM_BLD* builder)
{
    // The builder refers to the pushed values instead of copying them and reads them only here, so
    // they must stay alive until this call.
    std::unique_ptr<OSSL_PARAM, FreeParams> params(OSSL_PARAM_BLD_to_param(builder));
    std::unique_ptr<EVP_PKEY_CTX, FreeKeyContext> context(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1
        || EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    // Building the key does not prove its numbers sound, so a second context, bound to the
    // finished key, runs the public check.
    std::unique_ptr<EVP_PKEY_CTX, FreeKeyContext> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1) {
        // The key is a plain pointer until it is returned to the caller, so this path must free it
        // by hand.
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

// The key made from a JWK's members, or *error, what they fail to be.
bool TakeMadeKey(EVP_PKEY* made, const std::string& notAKey, VerifyKey* key, std::string* error)
{
    // The maker's result comes here unchecked, null included, so a key OpenSSL would not build and
    // one TakePublicKey refuses give the same message.
    if (!TakePublicKey(made, key)) {
        *error = notAKey;
        return false;
    }
    return true;
}

bool ReadRsa(const json_t* jwk, VerifyKey* key, std::string* error)
{
    std::string modulus;
    std::string exponent;
    if (!BytesMember(jwk, "n", &modulus, error) || !BytesMember(jwk, "e", &exponent, error))
        return false;
    const auto bytes = [](const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); };
    // The bytes are read as a big-endian number: the common exponent 01 00 01 becomes 65537.
    Bignum n(BN_bin2bn(bytes(modulus), static_cast<int>(modulus.size()), nullptr));
    Bignum e(BN_bin2bn(bytes(exponent), static_cast<int>(exponent.size()), nullptr));
    std::unique_ptr<OSSL_PARAM_BLD, FreeParamBuilder> builder(OSSL_PARAM_BLD_new());
    // Failing to assemble the parameters is thrown as a lack of memory, not reported as a fault of
    // the key.
    if (!n || !e || !builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1
        || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
        throw std::bad_alloc();
    return TakeMadeKey(KeyFromParams("RSA", builder.get()), "its \"n\" and \"e\" are no RSA public key", key, error);
}

bool ReadEc(const json_t* jwk, VerifyKey* key, std::string* error)
{
    const Algorithm* curve = EcdsaCurve(TextMember(jwk, "crv"));
    if (curve == nullptr) {
        *error = "its \"crv\" is not P-256, P-384 or P-521, the curves of ES256, ES384 and ES512";
        return false;
    }
    std::string x;
    std::string y;
    if (!BytesMember(jwk, "x", &x, error) || !BytesMember(jwk, "y", &y, error))
        return false;
    // RFC 7518 6.2.1.2 writes each coordinate as wide as the curve's field;
    // some writers (PyJWT 2.6 on P-521) drop a leading zero byte, which
    // leaves the number the same, so a shorter one is widened again.
    const size_t width = curve->signatureBytes / 2;
    // This must come before the padding below, where width - x.size() would wrap around for a
    // longer coordinate.
    if (x.size() > width || y.size() > width) {
        *error = std::string("its \"x\" and \"y\" must each be at most ") + std::to_string(width) + " bytes on "
            + curve->curve;
        return false;
    }
    // An uncompressed point is the byte 04, then x, then y, each at full width. On P-521 that is 1
    // + 66 + 66 = 133 bytes, and an x of 65 bytes gets one zero in front. Without it, y would
    // start at the wrong place.
    const std::string point = "\x04" + std::string(width - x.size(), '\0') + x
        + std::string(width - y.size(), '\0') + y;
    std::unique_ptr<OSSL_PARAM_BLD, FreeParamBuilder> builder(OSSL_PARAM_BLD_new());
    // OpenSSL's short name for the curve, which can differ from crv: P-256 is "prime256v1" there.
    const char* group = OBJ_nid2sn(curve->curveNid);
    if (!builder || OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, 0) != 1
        || OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) != 1)
        throw std::bad_alloc();
    const std::string notAPoint = std::string("its \"x\" and \"y\" are no point on ") + curve->curve;
    return TakeMadeKey(KeyFromParams("EC", builder.get()), notAPoint, key, error);
}

// An OKP key (RFC 8037): EdDSA's public key, x, on the curve crv names.
bool ReadOkp(const json_t* jwk, VerifyKey* key, std::string* error)
{
    const char* crv = TextMember(jwk, "crv");
    if (crv == nullptr || strcmp(crv, "Ed25519") != 0) {
        *error = "its \"crv\" is not Ed25519, the curve of the EdDSA tokens verify checks";
        return false;
    }
    std::string x;
    if (!BytesMember(jwk, "x", &x, error))
        return false;
    const auto raw = reinterpret_cast<const unsigned char*>(x.data());
    // OpenSSL checks the length of x itself and returns null unless it is 32 bytes.
    return TakeMadeKey(EVP_PKEY_new_raw_public_key_ex(nullptr, "ED25519", nullptr, raw, x.size()),
        "its \"x\" is no Ed25519 public key (32 bytes)", key, error);
}

bool ReadOct(const json_t* jwk, VerifyKey* key, std::string* error)
{
    // This decoded copy is as secret as the key it is copied into.
    WipedString bytes;
    if (!BytesMember(jwk, "k", &bytes.text, error))
        return false;
    if (!key->secret.Resize(bytes.text.size()))
        throw std::bad_alloc();
    memcpy(key->secret.data(), bytes.text.data(), bytes.text.size());
    // CheckSignature branches on this kind to compute an HMAC instead of verifying with a public
    // key.
    key->kind = KeyKind::Secret;
    return true;
}

// A "use" or "key_ops" that says the key is not for checking signatures.
bool ForVerifying(const json_t* jwk, std::string* error)
{
    const char* use = TextMember(jwk, "use");
    // A "use" that is present but not text is refused, not treated as absent.
    if (json_object_get(jwk, "use") != nullptr && (use == nullptr || strcmp(use, "sig") != 0)) {
        *error = "its \"use\" is not \"sig\", so it is not a key for signatures";
        return false;
    }
    const json_t* operations = json_object_get(jwk, "key_ops");
    if (operations == nullptr)
        return true;
    // json_array_size is 0 for anything but an array, so "key_ops":"verify" ends in the refusal
    // below.
    for (size_t i = 0; i < json_array_size(operations); ++i) {
        const char* operation = json_string_value(json_array_get(operations, i));
        if (operation != nullptr && strcmp(operation, "verify") == 0)
            return true;
    }
    *error = "its \"key_ops\" does not list \"verify\"";
    return false;
}

// kid and alg are shown in messages: only short printable ASCII is kept.
bool ShowableText(const char* text)
{
    if (text == nullptr || strlen(text) > 64)
        return false;
    for (const char* c = text; *c != '\0'; ++c) {
        // Bytes of 0x80 and up are refused whether char is signed or not: they are then either
        // negative, so below 0x20, or above 0x7e.
        if (*c < 0x20 || *c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

bool ReadJwk(const json_t* jwk, VerifyKey* key, std::string* error)
{
    if (!json_is_object(jwk)) {
        *error = "it is not a JSON object";
        return false;
    }
    const char* kty = TextMember(jwk, "kty");
    const char* alg = TextMember(jwk, "alg");
    // A key without "alg" is accepted, but one whose "alg" is not short printable text is refused.
    if (json_object_get(jwk, "alg") != nullptr && !ShowableText(alg)) {
        *error = "its \"alg\" is not the name of an algorithm";
        return false;
    }
    if (!ForVerifying(jwk, error))
        return false;
    bool read = false;
    if (kty != nullptr && strcmp(kty, "RSA") == 0)
        read = ReadRsa(jwk, key, error);
    else if (kty != nullptr && strcmp(kty, "EC") == 0)
        read = ReadEc(jwk, key, error);
    else if (kty != nullptr && strcmp(kty, "oct") == 0)
        read = ReadOct(jwk, key, error);
    else if (kty != nullptr && strcmp(kty, "OKP") == 0)
        read = ReadOkp(jwk, key, error);
    else
        *error = std::string("its \"kty\" is ") + (ShowableText(kty) ? std::string("\"") + kty + "\"" : "not text")
            + ", where verify takes RSA, EC, OKP (Ed25519) and oct";
    // Clears what OpenSSL queued while reading, on success and failure alike.
    ERR_clear_error();
    if (!read)
        return false;
    key->algorithm = alg != nullptr ? alg : "";
    const char* kid = TextMember(jwk, "kid");
    // Taken by length, so that ChooseJwk compares the whole "kid".
    key->kid = kid != nullptr ? std::string(kid, json_string_length(json_object_get(jwk, "kid"))) : std::string();
    // Unlike "alg", an unprintable "kid" does not refuse the key. It still serves for matching and
    // is only marked as unfit to show.
    key->kidShown = ShowableText(kid);
    return true;
}

namespace {

// Every string in value, overwritten in place: Jansson frees its memory
// without wiping it.
void WipeStrings(json_t* value)
{
    // Jansson hands out its own buffer as const, and the cast allows overwriting that buffer
    // instead of a copy.
    if (json_is_string(value) && json_string_length(value) > 0)
        WipeMemory(const_cast<char*>(json_string_value(value)), json_string_length(value));
    // No type test is needed: the array size is 0 for other types, and the object loop below does
    // nothing for them.
    for (size_t i = 0; i < json_array_size(value); ++i)
        WipeStrings(json_array_get(value, i));
    const char* name = nullptr;
    json_t* member = nullptr;
    json_object_foreach (value, name, member)
        WipeStrings(member);
}

} // namespace

void DropKeyJson::operator()(json_t* value) const
{
    // Only the last holder wipes, since with a higher count someone else still reads these
    // strings. It must happen before the decref, which frees them.
    if (value != nullptr && value->refcount == 1)
        WipeStrings(value);
    json_decref(value);
}

KeyJson LoadKeyJson(const char* text, size_t size, std::string* error)
{
    json_error_t problem;
    // Without JSON_DECODE_ANY, Jansson takes only an object or array at the top, so a lone string
    // or number also ends as an error.
    KeyJson value(json_loadb(text, size, JSON_REJECT_DUPLICATES, &problem));
    if (!value) {
        // Jansson's own text may quote the file, which may hold a secret.
        *error = json_error_code(&problem) == json_error_duplicate_key
            ? "a member name is given twice in one object"
            : "it is not JSON text: line " + std::to_string(problem.line) + ", column " + std::to_string(problem.column);
    }
    return value;
}

} // namespace jwtgen_host
