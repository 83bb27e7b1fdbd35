// GenerateToken: the header and payload texts, and the two forms built from
// them, the encoded token (compact JWS) and the readable dump.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text/host_text.h"
#include "wrapper/base64url.h"
#include "wrapper/gen_wrapper.h"

namespace JWT {
namespace {

// "typ" before "alg", no whitespace; the algorithm none has "alg" alone.
// Algorithm names are at most five bytes, so a header is at most 27.
constexpr size_t kHeaderRoom = 32;

size_t WriteHeader(char (&out)[kHeaderRoom], const char* algorithm, bool keyed)
{
    const char* start = keyed ? "{\"typ\":\"JWT\",\"alg\":\"" : "{\"alg\":\"";
    const size_t startLength = strlen(start);
    const size_t nameLength = strnlen(algorithm, kHeaderRoom - startLength - 2);
    memcpy(out, start, startLength);
    memcpy(out + startLength, algorithm, nameLength);
    memcpy(out + startLength + nameLength, "\"}", 2);
    return startLength + nameLength + 2;
}

// Room for the largest signature commonly met (RSA-4096) in base64url.
constexpr size_t kSignatureRoom = 684;

} // namespace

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
    const bool keyed = m_signer.Algorithm() != JWT_ALGORITHM_NONE;

    char header[kHeaderRoom];
    const size_t headerLength = WriteHeader(header, m_signer.AlgorithmName(), keyed);

    std::string& out = m_tokenText;
    out.clear();
    if (!encoded) {
        out.append(header, headerLength);
        out += '.';
        out.append(payloadText, payloadLength);
    } else {
        out.reserve(Base64UrlLength(headerLength) + Base64UrlLength(payloadLength) + 2 + kSignatureRoom);
        AppendBase64Url(out, header, headerLength);
        out += '.';
        AppendBase64Url(out, payloadText, payloadLength);
        const size_t signingInput = out.size();
        out += '.';
        if (keyed && !m_signer.AppendSignature(reinterpret_cast<const unsigned char*>(out.data()), signingInput, out))
            return JWT_ERR_GENERATE;
    }
    return HandOut(out.data(), out.size(), token);
}

int32_t CJWTGenWrapper::GenerateToken(const HostChar** token, Boolean encoded)
{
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
