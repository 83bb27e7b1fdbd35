// GenerateToken: the header and payload texts, and the two forms built from
// them, the encoded token (compact JWS) and the readable dump.
#include <string.h>

#include "text/host_text.h"
#include "wrapper/base64url.h"
#include "wrapper/gen_wrapper.h"

namespace JWT {
namespace {

// "typ" before "alg", no whitespace; the algorithm none has "alg" alone.
constexpr char kKeyedStart[] = "{\"typ\":\"JWT\",\"alg\":\"";
constexpr char kUnkeyedStart[] = "{\"alg\":\"";
constexpr char kEnd[] = "\"}";
// Each sizeof counts a terminating zero, which the header does not hold, hence the subtractions.
// The keyed start is the longer of the two, 20 bytes against 8, so this room covers both forms. A
// five-letter name takes 20 + 5 + 2 = 27 bytes.
constexpr size_t kHeaderRoom = (sizeof kKeyedStart - 1) + LongestAlgorithmName() + (sizeof kEnd - 1);

size_t WriteHeader(char (&out)[kHeaderRoom], const CAlgorithm& algorithm)
{
    const bool keyed = algorithm.family != Family::None;
    const char* start = keyed ? kKeyedStart : kUnkeyedStart;
    const size_t startLength = keyed ? sizeof kKeyedStart - 1 : sizeof kUnkeyedStart - 1;
    // A name of the table: no longer than its longest.
    const size_t nameLength = strlen(algorithm.name);
    memcpy(out, start, startLength);
    memcpy(out + startLength, algorithm.name, nameLength);
    memcpy(out + startLength + nameLength, kEnd, sizeof kEnd - 1);
    return startLength + nameLength + sizeof kEnd - 1;
}

} // namespace

// The text is lent from m_payloadWriter, not copied here, so it has to be used before the next
// write. With no claims, or when the write fails, both outputs stay untouched.
bool CJWTGenWrapper::WritePayload(const char** text, size_t* length)
{
    const json_t* claims = m_claims.Current();
    if (claims == nullptr || !m_payloadWriter.Write(claims))
        return false;
    *text = m_payloadWriter.data();
    *length = m_payloadWriter.size();
    m_claims.CheckPayload(*text, *length);
    return true;
}

int32_t CJWTGenWrapper::ProduceToken(bool encoded, const HostChar** token)
{
    const char* payloadText = nullptr;
    size_t payloadLength = 0;
    if (!WritePayload(&payloadText, &payloadLength))
        return JWT_ERR_GENERATE;
    const CAlgorithm& algorithm = m_signer.Algorithm();

    char header[kHeaderRoom];
    const size_t headerLength = WriteHeader(header, algorithm);

    std::string& out = m_tokenText;
    out.clear();
    if (!encoded) {
        out.append(header, headerLength);
        out += '.';
        out.append(payloadText, payloadLength);
    } else {
        // The 2 is for the dots. Until an RSA key has been read, SignatureWidth gives only the
        // least modulus, so the first token of a larger key may still outgrow this.
        out.reserve(Base64UrlLength(headerLength) + Base64UrlLength(payloadLength) + 2 +
                    Base64UrlLength(m_signer.SignatureWidth()));
        AppendBase64Url(out, header, headerLength);
        out += '.';
        AppendBase64Url(out, payloadText, payloadLength);
        // Taken before the second dot goes in, so the signature covers the header, the first dot
        // and the payload. The second dot stays even when the algorithm none puts nothing after
        // it.
        const size_t signingInput = out.size();
        out += '.';
        if (algorithm.family != Family::None) {
            const unsigned char* signature = nullptr;
            size_t signatureLength = 0;
            if (!m_signer.Sign(reinterpret_cast<const unsigned char*>(out.data()), signingInput, &signature,
                               &signatureLength))
                return JWT_ERR_GENERATE;
            // The signature lies in the signer's own buffer, so out may reallocate here without
            // disturbing it.
            AppendBase64Url(out, signature, signatureLength);
        }
    }
    return HandOut(out.data(), out.size(), token);
}

int32_t CJWTGenWrapper::GenerateToken(const HostChar** token, Boolean encoded)
{
    // Comes ahead of the null check, so a failed Opening is what gets reported when both are
    // wrong.
    const int32_t status = Opening();
    if (status != JWT_OK)
        return status;
    if (token == nullptr)
        return JWT_ERR_INVALID;
    try {
        return ProduceToken(encoded != Boolean::False, token);
    } catch (...) {
        // Memory ran out while the text was built: no text could be produced.
        return JWT_ERR_GENERATE;
    }
}

} // namespace JWT
