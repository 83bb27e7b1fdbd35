#include "wrapper/signer.h"

#include <errno.h>
#include <string.h>

#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/params.h>

#include "text/platform.h"
#include "wrapper/pem_key.h"

namespace JWT {
namespace {

// The curve of the key's group; false when the group cannot be read.
bool ReadCurve(const EVP_PKEY* key, int* curve)
{
    OSSL_PARAM* params = nullptr;
    if (EVP_PKEY_todata(key, EVP_PKEY_KEY_PARAMETERS, &params) != 1)
        return false;
    EC_GROUP* group = EC_GROUP_new_from_params(params, nullptr, nullptr);
    OSSL_PARAM_free(params);
    if (group == nullptr)
        return false;
    *curve = EC_GROUP_get_curve_name(group);
    EC_GROUP_free(group);
    return true;
}

} // namespace

int CSigner::Load(const CAlgorithm* algorithm, const unsigned char* key, size_t length)
{
    Unload();
    if (algorithm == nullptr || algorithm->family == Family::None || key == nullptr || length == 0)
        return EINVAL;
    if (!m_key.Assign(key, length))
        return ENOMEM;
    m_algorithm = algorithm;
    return 0;
}

void CSigner::Unload()
{
    DropDerived();
    m_key.Clear();
    m_algorithm = &NoAlgorithm();
    m_misfit = false;
}

void CSigner::DropDerived()
{
    EVP_MD_CTX_free(m_hmacInner);
    m_hmacInner = nullptr;
    EVP_MD_CTX_free(m_hmacOuter);
    m_hmacOuter = nullptr;
    EVP_MD_CTX_free(m_signTemplate);
    m_signTemplate = nullptr;
    EVP_MD_CTX_free(m_signWork);
    m_signWork = nullptr;
    EVP_PKEY_free(m_privateKey);
    m_privateKey = nullptr;
    Platform::Wipe(m_signature.data(), m_signature.size());
    m_signatureLength = 0;
}

bool CSigner::Prepare()
{
    switch (KeyFamily()) {
    case Family::Hmac:
        return m_hmacInner != nullptr || PrepareHmac();
    case Family::Rsa:
    case Family::Ecdsa:
        return m_signTemplate != nullptr || (!m_misfit && PreparePrivateKey());
    case Family::EdDsa:  // verified by the command, never loaded here: it has no code
    case Family::None:
        break;
    }
    return false;
}

bool CSigner::PrepareHmac()
{
    EVP_MD* digest = EVP_MD_fetch(nullptr, m_algorithm->digest, nullptr);
    if (digest == nullptr)
        return false;
    const int blockSize = EVP_MD_get_block_size(digest);
    const size_t width = blockSize > 0 ? static_cast<size_t>(blockSize) : 0;
    m_hmacInner = EVP_MD_CTX_new();
    m_hmacOuter = EVP_MD_CTX_new();
    m_signWork = EVP_MD_CTX_new();
    // The key padded to the digest's block; a longer key is hashed first,
    // in a context of its own that is cleansed when freed, so no hash of
    // the key is left behind in the work context. The MAC is written into
    // the signature buffer, which is as wide as the algorithm's signature.
    unsigned char block[EVP_MAX_MD_SIZE > 128 ? EVP_MAX_MD_SIZE : 128] = {};
    unsigned char pad[sizeof block];
    bool keyed = width > 0 && width <= sizeof block &&
                 static_cast<size_t>(EVP_MD_get_size(digest)) == m_algorithm->signatureBytes &&
                 m_hmacInner != nullptr && m_hmacOuter != nullptr && m_signWork != nullptr;
    if (keyed && m_key.size() > width) {
        unsigned int hashed = 0;
        keyed = EVP_Digest(m_key.data(), m_key.size(), block, &hashed, digest, nullptr) == 1;
    } else if (keyed) {
        memcpy(block, m_key.data(), m_key.size());
    }
    for (size_t i = 0; keyed && i < width; ++i)
        pad[i] = static_cast<unsigned char>(block[i] ^ 0x36);
    keyed = keyed && EVP_DigestInit_ex2(m_hmacInner, digest, nullptr) == 1 &&
            EVP_DigestUpdate(m_hmacInner, pad, width) == 1;
    for (size_t i = 0; keyed && i < width; ++i)
        pad[i] = static_cast<unsigned char>(block[i] ^ 0x5c);
    keyed = keyed && EVP_DigestInit_ex2(m_hmacOuter, digest, nullptr) == 1 &&
            EVP_DigestUpdate(m_hmacOuter, pad, width) == 1;
    Platform::Wipe(block, sizeof block);
    Platform::Wipe(pad, sizeof pad);
    EVP_MD_free(digest);
    // Half-keyed contexts never sign: all of them go.
    if (!keyed) {
        DropDerived();
        return false;
    }
    return true;
}

bool CSigner::PreparePrivateKey()
{
    const bool ecdsa = KeyFamily() == Family::Ecdsa;
    const char* type = ecdsa ? "EC" : "RSA";
    m_privateKey = ReadPrivateKeyPem(m_key.data(), m_key.size(), type);
    if (m_privateKey == nullptr)
        return false;
    if (!FitsAlgorithm()) {
        DropDerived();
        return false;
    }

    // A context set up once with the key and digest; each signature works
    // on a copy of it.
    m_signTemplate = EVP_MD_CTX_new();
    m_signWork = EVP_MD_CTX_new();
    if (m_signTemplate == nullptr || m_signWork == nullptr ||
        EVP_DigestSignInit_ex(m_signTemplate, nullptr, m_algorithm->digest, nullptr, nullptr, m_privateKey,
                              nullptr) != 1) {
        DropDerived();
        return false;
    }
    return true;
}

// A key that verifiers would refuse for this algorithm does not sign: the
// wrong type, an ECDSA key on another curve than the algorithm's, an RSA key
// under the algorithm's minimum size. Decided once per loaded key; the
// verdict stands until the next load. A key on the algorithm's curve makes
// signatures of the algorithm's width.
bool CSigner::FitsAlgorithm()
{
    bool fits = false;
    if (KeyFamily() == Family::Rsa) {
        fits = EVP_PKEY_is_a(m_privateKey, "RSA") && EVP_PKEY_get_bits(m_privateKey) >= m_algorithm->minimumKeyBits;
    } else if (EVP_PKEY_is_a(m_privateKey, "EC")) {
        int curve = NID_undef;
        // A group that cannot be read (memory ran out) gives no verdict.
        if (!ReadCurve(m_privateKey, &curve))
            return false;
        fits = curve == m_algorithm->curveNid;
    }
    m_misfit = !fits;
    return fits;
}

size_t CSigner::SignatureWidth() const
{
    if (m_algorithm->signatureBytes != 0)
        return m_algorithm->signatureBytes;
    const int size = m_privateKey != nullptr ? EVP_PKEY_get_size(m_privateKey) : 0;
    if (size > 0)
        return static_cast<size_t>(size);
    return static_cast<size_t>(m_algorithm->minimumKeyBits) / 8;
}

size_t CSigner::SignatureRoom() const
{
    // The DER pair of an ECDSA signature is longer than R || S; the key
    // says how long it may be.
    if (KeyFamily() == Family::Hmac)
        return m_algorithm->signatureBytes;
    const int size = EVP_PKEY_get_size(m_privateKey);
    const size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    return room > m_algorithm->signatureBytes ? room : m_algorithm->signatureBytes;
}

bool CSigner::SignHmac(const unsigned char* input, size_t length)
{
    // The inner digest is a keyed intermediate, wiped like the pads.
    unsigned char inner[EVP_MAX_MD_SIZE];
    unsigned int innerLength = 0;
    unsigned int macLength = 0;
    const bool made = EVP_MD_CTX_copy_ex(m_signWork, m_hmacInner) == 1 &&
                      EVP_DigestUpdate(m_signWork, input, length) == 1 &&
                      EVP_DigestFinal_ex(m_signWork, inner, &innerLength) == 1 &&
                      EVP_MD_CTX_copy_ex(m_signWork, m_hmacOuter) == 1 &&
                      EVP_DigestUpdate(m_signWork, inner, innerLength) == 1 &&
                      EVP_DigestFinal_ex(m_signWork, m_signature.data(), &macLength) == 1;
    Platform::Wipe(inner, sizeof inner);
    m_signatureLength = made ? macLength : 0;
    return made;
}

bool CSigner::SignWithKey(const unsigned char* input, size_t length)
{
    m_signatureLength = m_signature.size();
    // The work context is emptied before the copy: a copy into a context that
    // still holds the same digest may reuse its digest state, which a
    // DigestSign context does not have (OpenSSL 3.5 reads through null there).
    if (m_signatureLength == 0 || EVP_MD_CTX_reset(m_signWork) != 1 ||
        EVP_MD_CTX_copy_ex(m_signWork, m_signTemplate) != 1)
        return false;
    // The work copy is used once: finalising it in place spares a copy of
    // the digest state inside OpenSSL.
    EVP_MD_CTX_set_flags(m_signWork, EVP_MD_CTX_FLAG_FINALISE);
    return EVP_DigestSignUpdate(m_signWork, input, length) == 1 &&
           EVP_DigestSignFinal(m_signWork, m_signature.data(), &m_signatureLength) == 1;
}

// The DER pair (R, S) rewritten as R || S, each n bytes big-endian.
bool CSigner::RewriteEcdsa()
{
    const unsigned char* cursor = m_signature.data();
    ECDSA_SIG* pair = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(m_signatureLength));
    if (pair == nullptr)
        return false;
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(pair, &r, &s);

    const size_t n = m_algorithm->signatureBytes / 2;
    bool fits = static_cast<size_t>(BN_num_bytes(r)) <= n && static_cast<size_t>(BN_num_bytes(s)) <= n;
    if (fits) {
        const int width = static_cast<int>(n);
        fits = BN_bn2binpad(r, m_signature.data(), width) == width &&
               BN_bn2binpad(s, m_signature.data() + n, width) == width;
        m_signatureLength = 2 * n;
    }
    ECDSA_SIG_free(pair);
    return fits;
}

bool CSigner::Sign(const unsigned char* input, size_t length, const unsigned char** signature, size_t* size)
{
    // OpenSSL's errors of a failed step are dropped, and whatever the host
    // had queued stays. One mark for the whole signature (a mark and its pop
    // fetch the thread's error state, about 350 instructions a pair); the
    // one step between them that can throw pops it on its way out.
    ERR_set_mark();
    bool signed_ = Prepare();
    if (signed_) {
        try {
            m_signature.resize(SignatureRoom());
        } catch (...) {
            ERR_pop_to_mark();
            throw;
        }
        if (KeyFamily() == Family::Hmac)
            signed_ = SignHmac(input, length);
        else
            signed_ = SignWithKey(input, length) && (KeyFamily() != Family::Ecdsa || RewriteEcdsa());
    }
    ERR_pop_to_mark();
    // A signature of another width than the algorithm's is none.
    const size_t width = m_algorithm->signatureBytes;
    if (!signed_ || (width != 0 && m_signatureLength != width))
        return false;
    *signature = m_signature.data();
    *size = m_signatureLength;
    return true;
}

} // namespace JWT
