#include "wrapper/signer.h"

#include <errno.h>
#include <string.h>

#include <openssl/core_names.h>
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
    EVP_MAC_CTX_free(m_mac);
    m_mac = nullptr;
    m_macFresh = false;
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
        return m_mac != nullptr || PrepareHmac();
    case Family::Rsa:
    case Family::Ecdsa:
        return m_signTemplate != nullptr || (!m_misfit && PreparePrivateKey());
    case Family::None:
        break;
    }
    return false;
}

bool CSigner::PrepareHmac()
{
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr)
        return false;
    m_mac = EVP_MAC_CTX_new(mac);
    EVP_MAC_free(mac);
    if (m_mac == nullptr)
        return false;

    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(m_algorithm->digest), 0),
        OSSL_PARAM_construct_end(),
    };
    if (EVP_MAC_init(m_mac, m_key.data(), m_key.size(), params) != 1) {
        DropDerived();
        return false;
    }
    m_macFresh = true;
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
        fits = EVP_PKEY_is_a(m_privateKey, "RSA") && EVP_PKEY_get_bits(m_privateKey) >= m_algorithm->minimumRsaBits;
    } else if (EVP_PKEY_is_a(m_privateKey, "EC")) {
        int curve = NID_undef;
        // A group that cannot be read (memory ran out) gives no verdict.
        if (!ReadCurve(m_privateKey, &curve))
            return false;
        fits = curve == m_algorithm->curve;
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
    return static_cast<size_t>(m_algorithm->minimumRsaBits) / 8;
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
    // A context just keyed starts its first MAC as it is; after that,
    // re-initialising without a key starts a new MAC with the key given once.
    const bool fresh = m_macFresh;
    m_macFresh = false;
    if ((!fresh && EVP_MAC_init(m_mac, nullptr, 0, nullptr) != 1) || EVP_MAC_update(m_mac, input, length) != 1)
        return false;
    return EVP_MAC_final(m_mac, m_signature.data(), &m_signatureLength, m_signature.size()) == 1;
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
    // had queued stays; nothing between a mark and its pop can throw.
    ERR_set_mark();
    const bool prepared = Prepare();
    ERR_pop_to_mark();
    if (!prepared)
        return false;
    m_signature.resize(SignatureRoom());

    ERR_set_mark();
    bool signed_ = false;
    if (KeyFamily() == Family::Hmac)
        signed_ = SignHmac(input, length);
    else
        signed_ = SignWithKey(input, length) && (KeyFamily() != Family::Ecdsa || RewriteEcdsa());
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
