// An independent view of a token, for checking what the module produced:
// base64url decoding, the three segments, the HMAC a token should carry,
// and signature checks against the public key, all done with OpenSSL here
// in the test and nothing of the module's own. Also the PEM fixtures.
#ifndef JWTGEN_TESTS_SUPPORT_VERIFY_H
#define JWTGEN_TESTS_SUPPORT_VERIFY_H

#include <stddef.h>

#include <string>

#include <openssl/evp.h>

namespace jwtgen_test {

// The text of tests/keys/<name>; aborts the program when it cannot be read,
// since no test means anything without its key.
std::string ReadTestKey(const std::string& name);

// base64url without padding. False for a character outside the alphabet,
// a length that no byte sequence encodes to, or non-zero bits left over.
bool Base64UrlDecode(const std::string& text, std::string* bytes);

// Plain base64url of bytes, no padding, for expected segments.
std::string Base64UrlEncode(const std::string& bytes);

// A compact token cut at its two full stops; the signing input is header
// "." payload as it stands in the token.
struct TokenParts {
    std::string header;     // encoded segments
    std::string payload;
    std::string signature;
    std::string signingInput;
};

// False unless the token has exactly two full stops.
bool SplitToken(const std::string& token, TokenParts* parts);

// HMAC of data under key with OpenSSL's one-shot HMAC().
std::string HmacOf(const EVP_MD* digest, const std::string& key, const std::string& data);

// RSASSA-PKCS1-v1_5 signature of data with a PEM private key (deterministic,
// so it can be compared byte for byte); empty when the key cannot be read.
std::string RsaSignatureOf(const std::string& privatePem, const EVP_MD* digest, const std::string& data);

// EVP_DigestVerify with a PEM public key over data; signature as the
// algorithm defines it (for RSA the raw PKCS #1 block).
bool VerifyWithPublicKey(const std::string& publicPem, const EVP_MD* digest, const std::string& data,
                         const std::string& signature);

// ECDSA check of a fixed-width R || S signature: the halves are rebuilt into
// the DER pair and verified with the PEM public key. False also when the
// signature is not of even length.
// The same for an RSASSA-PSS signature: MGF1 on digest, and a salt exactly
// as long as digest's output.
bool VerifyRsaPssSignature(const std::string& publicPem, const EVP_MD* digest, const std::string& data,
                           const std::string& signature);

bool VerifyEcdsaRawSignature(const std::string& publicPem, const EVP_MD* digest, const std::string& data,
                             const std::string& rs);

} // namespace jwtgen_test

#endif
