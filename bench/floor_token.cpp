/*
 * Builds a compact JWT from plain Jansson and OpenSSL calls. A FloorSigner parses its key once and
 * keeps a ready context; FloorToken builds and dumps the claims for each token, while FloorTokenOf
 * starts from texts already written. Both encode header and payload into one string, note its
 * length before adding the second dot, and let AppendSignature sign that prefix and append to the
 * same string. A signer must report ok() before it is used, since its contexts may be null
 * otherwise.
 */
#include "floor_token.h"

#include <stdlib.h>
#include <string.h>

#include <jansson.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/params.h>

#include "bench_claims.h"
#include "bench_keys.h"

namespace jwtgen_bench {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Picks the digest from the text after the two-letter prefix: "ES384" leaves "384" and gives
// SHA384. An ending other than 384 or 512 gives SHA256, and algorithm needs at least two
// characters.
const char* DigestOf(const char* algorithm)
{
    const char* bits = algorithm + 2;
    if (strcmp(bits, "384") == 0)
        return "SHA384";
    if (strcmp(bits, "512") == 0)
        return "SHA512";
    return "SHA256";
}

} // namespace

void AppendBase64Url(std::string& out, const void* bytes, size_t length)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    const size_t start = out.size();
    // Sizes the output exactly: four characters per full group of three bytes, and one more than
    // the leftover bytes for a partial group. For 32 bytes that is 40 + 3 = 43, for 256 bytes 340
    // + 2 = 342.
    out.resize(start + length / 3 * 4 + (length % 3 == 0 ? 0 : length % 3 + 1));
    char* dst = &out[start];
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        *dst++ = kAlphabet[(group >> 18) & 0x3F];
        *dst++ = kAlphabet[(group >> 12) & 0x3F];
        *dst++ = kAlphabet[(group >> 6) & 0x3F];
        *dst++ = kAlphabet[group & 0x3F];
    }
    if (i == length)
        return;
    uint32_t group = uint32_t{in[i]} << 16;
    if (length - i == 2)
        group |= uint32_t{in[i + 1]} << 8;
    *dst++ = kAlphabet[(group >> 18) & 0x3F];
    *dst++ = kAlphabet[(group >> 12) & 0x3F];
    if (length - i == 2)
        *dst = kAlphabet[(group >> 6) & 0x3F];
}

FloorSigner::FloorSigner(Family family, const char* algorithm, const std::string& key)
    : m_family(family), m_algorithm(algorithm)
{
    const char* digest = DigestOf(algorithm);
    if (family == Family::Hmac) {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        m_mac = mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr;
        EVP_MAC_free(mac);
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digest), 0),
            OSSL_PARAM_construct_end(),
        };
        m_ok = m_mac != nullptr &&
               EVP_MAC_init(m_mac, reinterpret_cast<const unsigned char*>(key.data()), key.size(), params) == 1;
        return;
    }
    m_key = ReadPem(key);
    m_template = EVP_MD_CTX_new();
    m_work = EVP_MD_CTX_new();
    m_ok = m_key != nullptr && m_template != nullptr && m_work != nullptr &&
           EVP_DigestSignInit_ex(m_template, nullptr, digest, nullptr, nullptr, m_key, nullptr) == 1;
    // Rounds the key size up to whole bytes: (256 + 7) / 8 = 32 for P-256.
    if (family == Family::Ecdsa)
        m_half = static_cast<size_t>(EVP_PKEY_get_bits(m_key) + 7) / 8;
}

FloorSigner::~FloorSigner()
{
    EVP_MAC_CTX_free(m_mac);
    EVP_MD_CTX_free(m_work);
    EVP_MD_CTX_free(m_template);
    EVP_PKEY_free(m_key);
}

bool FloorSigner::AppendSignature(const unsigned char* input, size_t length, std::string& out)
{
    size_t size = sizeof m_der;
    if (m_family == Family::Hmac) {
        // A null key restarts the MAC with the key given in the constructor, so the key is not
        // handed over again for each token.
        if (EVP_MAC_init(m_mac, nullptr, 0, nullptr) != 1 || EVP_MAC_update(m_mac, input, length) != 1 ||
            EVP_MAC_final(m_mac, m_der, &size, sizeof m_der) != 1)
            return false;
        AppendBase64Url(out, m_der, size);
        return true;
    }
    // Emptied first, as the module's signer does: OpenSSL 3.5 copies into a
    // context that still holds the same digest by reusing digest state that
    // a DigestSign context does not have, and reads through null there.
    if (EVP_MD_CTX_reset(m_work) != 1 || EVP_MD_CTX_copy_ex(m_work, m_template) != 1)
        return false;
    // Lets the final call finish in m_work itself instead of in a copy, which works because m_work
    // is refilled from m_template for every signature. It is set after the copy, which replaces
    // the context's state.
    EVP_MD_CTX_set_flags(m_work, EVP_MD_CTX_FLAG_FINALISE);
    if (EVP_DigestSignUpdate(m_work, input, length) != 1 || EVP_DigestSignFinal(m_work, m_der, &size) != 1)
        return false;
    if (m_family == Family::Rsa) {
        AppendBase64Url(out, m_der, size);
        return true;
    }
    // The DER pair (R, S) as R || S of fixed width.
    const unsigned char* cursor = m_der;
    ECDSA_SIG* pair = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(size));
    if (pair == nullptr)
        return false;
    // Room for two 66-byte halves, the width of P-521. BN_bn2binpad pads a short number with
    // leading zeros and returns -1 for one that is too wide, in which case out stays untouched.
    unsigned char fixed[132];
    const int width = static_cast<int>(m_half);
    const bool fits = BN_bn2binpad(ECDSA_SIG_get0_r(pair), fixed, width) == width &&
                      BN_bn2binpad(ECDSA_SIG_get0_s(pair), fixed + m_half, width) == width;
    ECDSA_SIG_free(pair);
    if (fits)
        AppendBase64Url(out, fixed, 2 * m_half);
    return fits;
}

// json_object_set_new takes over the reference to each value, so releasing the returned object
// frees the whole tree. Both dumps of it sort the keys, so the insertion order here does not show
// in a token.
json_t* FloorClaims()
{
    json_t* claims = json_object();
    json_object_set_new(claims, "sub", json_string(kSubject));
    json_object_set_new(claims, "iss", json_string(kIssuer));
    json_object_set_new(claims, "aud", json_string(kAudience));
    json_object_set_new(claims, "exp", json_integer(kExpiration));
    json_object_set_new(claims, "nbf", json_integer(kNotBefore));
    json_object_set_new(claims, "iat", json_integer(kIssuedAt));
    json_object_set_new(claims, "jti", json_string(kJWTId));
    json_object_set_new(claims, kNameClaim, json_string(kNameValue));
    json_object_set_new(claims, kScopeClaim, json_string(kScopeValue));
    json_object_set_new(claims, kTenantClaim, json_integer(kTenantValue));
    json_object_set_new(claims, kAdminClaim, json_boolean(kAdminValue));
    json_t* context = json_object();
    json_object_set_new(context, "region", json_string(kContextRegion));
    json_object_set_new(context, "tier", json_integer(kContextTier));
    json_object_set_new(claims, kContextClaim, context);
    return claims;
}

std::string FloorHeader(const FloorSigner& signer)
{
    return std::string("{\"typ\":\"JWT\",\"alg\":\"") + signer.algorithm() + "\"}";
}

bool FloorTokenOf(FloorSigner& signer, const std::string& header, const char* payload, size_t payloadLength,
                  std::string& out)
{
    out.clear();
    AppendBase64Url(out, header.data(), header.size());
    out += '.';
    AppendBase64Url(out, payload, payloadLength);
    // The length is taken before the dot, which is not signed. Passing out as both input and
    // target works because AppendSignature has read the input in full before it appends, which may
    // move the buffer.
    const size_t signingInput = out.size();
    out += '.';
    return signer.AppendSignature(reinterpret_cast<const unsigned char*>(out.data()), signingInput, out);
}

bool FloorToken(FloorSigner& signer, std::string& out)
{
    json_t* claims = FloorClaims();
    char* payload = json_dumps(claims, JSON_SORT_KEYS | JSON_COMPACT);
    json_decref(claims);
    if (payload == nullptr)
        return false;

    // The same text as FloorHeader gives, put together on the stack: 20 characters of start, 5 of
    // a name such as HS256 and 2 to close make 27 of the 40 available.
    static const char kHeaderStart[] = "{\"typ\":\"JWT\",\"alg\":\"";
    char header[40];
    const size_t nameLength = strlen(signer.algorithm());
    memcpy(header, kHeaderStart, sizeof kHeaderStart - 1);
    memcpy(header + sizeof kHeaderStart - 1, signer.algorithm(), nameLength);
    memcpy(header + sizeof kHeaderStart - 1 + nameLength, "\"}", 2);
    out.clear();
    AppendBase64Url(out, header, sizeof kHeaderStart - 1 + nameLength + 2);
    out += '.';
    AppendBase64Url(out, payload, strlen(payload));
    free(payload);
    const size_t signingInput = out.size();
    out += '.';
    return signer.AppendSignature(reinterpret_cast<const unsigned char*>(out.data()), signingInput, out);
}

} // namespace jwtgen_bench
