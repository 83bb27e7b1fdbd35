#include "host/sign/hmac_key_text.h"

#include "host/shared/key_text_kind.h"

namespace jwtgen_host {

bool AcceptHmacKeyText(const SignOptions& options, const char* text, size_t size, std::string* error)
{
    if (KeyFor(*options.algorithm) != KeyKind::Secret || options.shared.key.secretIsText)
        return true;
    const KeyTextKind kind = ClassifyKeyText(text, size);
    if (kind == KeyTextKind::Secret)
        return true;
    const std::string algorithm = options.algorithmGiven
        ? std::string(options.algorithm->name) : std::string(options.algorithm->name) + " (the default without --alg)";
    const char* advice = kind == KeyTextKind::Pem
        ? "to sign with a PEM private key, give --alg RS256, ES256 or another of its type"
        : "jwtgen takes keys in PEM, not JWK: convert an RSA or EC key to PEM and give --alg RS256, ES256 or "
          "another of its type";
    // Never quoted: the text may be a secret after all.
    *error = DescribeKeySource(options.shared.key) + " holds " + KeyTextKindName(kind) + ", which " + algorithm
        + " would key its HMAC with as text (the algorithm-confusion mistake); " + advice
        + "; or add --secret-is-text if the text is meant as the secret";
    return false;
}

} // namespace jwtgen_host
