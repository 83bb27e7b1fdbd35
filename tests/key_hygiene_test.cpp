// Key hygiene, proven at the allocator: this program interposes free and
// realloc, and while a call into the module runs it inspects every block the
// module (or a library under it) releases. A released block that still holds
// a piece of the key text, of its narrow form, or of the private numbers of
// a PEM key is a secret left behind in freed memory.
//
// The module is loaded by path as everywhere else; its calls to free (and
// OpenSSL's, which ends in free) bind to this executable's definition.
// Sanitizer builds supply their own allocator and do not build this test.
// With JWTGEN_HYGIENE_ALL set, the releases inside OpenSSL that the verdict
// sets apart (see ReleasedInsideOpenSsl) are reported too.
#include <ctype.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "support/module.h"

extern "C" void __libc_free(void* block);

namespace {

// What the interposer looks for. Filled before a watched call, read inside
// free, so it lives in fixed storage and free never allocates.
struct Needle {
    unsigned char bytes[32];
    size_t length;
    const char* label;
};

struct Hit {
    const char* step;
    const char* needle;
    size_t blockSize;
    void* frames[16];
    int frameCount;
};

constexpr size_t kMaxNeedles = 96;
constexpr size_t kMaxHits = 512;

Needle g_needles[kMaxNeedles];
size_t g_needleCount = 0;
std::atomic<bool> g_armed{false};
const char* g_step = "";
size_t g_hitCount = 0;
size_t g_released = 0;
Hit g_hits[kMaxHits];

// The first needle the block holds, or null.
const Needle* FindNeedle(const void* block)
{
    const size_t size = malloc_usable_size(const_cast<void*>(block));
    for (size_t i = 0; i < g_needleCount; ++i) {
        const Needle& needle = g_needles[i];
        if (memmem(block, size, needle.bytes, needle.length) != nullptr)
            return &needle;
    }
    return nullptr;
}

void RecordHit(const Needle* needle, const void* block)
{
    if (g_hitCount < kMaxHits) {
        Hit& hit = g_hits[g_hitCount];
        hit.step = g_step;
        hit.needle = needle->label;
        hit.blockSize = malloc_usable_size(const_cast<void*>(block));
        hit.frameCount = backtrace(hit.frames, 16);
    }
    ++g_hitCount;
}

} // namespace

// Every released block is wiped after it has been looked at, so that no
// secret this program let go (its own copies of the keys) or one already
// reported can resurface in a later allocation and be reported again.
extern "C" void free(void* block) noexcept
{
    if (block == nullptr)
        return;
    if (g_armed.load(std::memory_order_relaxed)) {
        ++g_released;
        if (const Needle* needle = FindNeedle(block))
            RecordHit(needle, block);
    }
    memset(block, 0, malloc_usable_size(block));
    __libc_free(block);
}

// A realloc that moves a block releases the old one: here it does so
// through free above, so that release is inspected as well.
extern "C" void* realloc(void* block, size_t size) noexcept
{
    if (block == nullptr)
        return malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const size_t usable = malloc_usable_size(block);
    if (size <= usable)
        return block;
    void* moved = malloc(size);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, usable);
    free(block);
    return moved;
}

namespace jwtgen_test {
namespace {

// Pieces of one secret to look for: windows at its head, middle and tail,
// so that a block wiped only in part is caught as well.
class NeedleSet {
public:
    void AddWindows(const std::string& what, const unsigned char* bytes, size_t length, size_t window)
    {
        if (length < window)
            window = length;
        const size_t offsets[] = {0, (length - window) / 2, length - window};
        const char* where[] = {"head", "middle", "tail"};
        for (size_t i = 0; i < 3; ++i) {
            m_labels.push_back(std::make_unique<std::string>(what + " (" + where[i] + ")"));
            Needle needle{};
            memcpy(needle.bytes, bytes + offsets[i], window);
            needle.length = window;
            needle.label = m_labels.back()->c_str();
            m_needles.push_back(needle);
        }
    }

    // The narrow text and its UTF-16 form.
    void AddText(const std::string& what, const std::string& ascii)
    {
        AddWindows(what + ", narrow", reinterpret_cast<const unsigned char*>(ascii.data()), ascii.size(), 12);
        const HostString wide = H(ascii);
        AddWindows(what + ", UTF-16", reinterpret_cast<const unsigned char*>(wide.data()),
                   wide.size() * sizeof(HostChar), 24);
    }

    // A private number as DER holds it (big-endian) and as a BIGNUM holds
    // it in memory on this little-endian machine.
    void AddNumber(const std::string& what, const BIGNUM* number)
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(number)));
        const int width = static_cast<int>(bytes.size());
        BN_bn2binpad(number, bytes.data(), width);
        AddWindows(what + ", big-endian", bytes.data(), bytes.size(), 12);
        BN_bn2lebinpad(number, bytes.data(), width);
        AddWindows(what + ", little-endian", bytes.data(), bytes.size(), 12);
    }

    void Install() const
    {
        ASSERT_LE(m_needles.size(), kMaxNeedles);
        for (size_t i = 0; i < m_needles.size(); ++i)
            g_needles[i] = m_needles[i];
        g_needleCount = m_needles.size();
        // The first backtrace loads the unwinder, which allocates: not
        // inside free.
        void* frame = nullptr;
        backtrace(&frame, 1);
        g_hitCount = 0;
        g_released = 0;
    }

private:
    std::vector<Needle> m_needles;
    std::vector<std::unique_ptr<std::string>> m_labels;
};

// Runs one call into the module with the inspection armed.
template <typename Call>
int32_t Watched(const char* step, Call call)
{
    g_step = step;
    g_armed.store(true);
    const int32_t status = call();
    g_armed.store(false);
    return status;
}

const char* FrameName(void* frame, const char** file)
{
    Dl_info info{};
    if (dladdr(frame, &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    const char* slash = strrchr(info.dli_fname, '/');
    *file = slash != nullptr ? slash + 1 : info.dli_fname;
    return info.dli_sname != nullptr ? info.dli_sname : "?";
}

// Two kinds of OpenSSL 3's own buffers are released without being cleansed,
// and the module cannot reach them: the key decoders (under every
// non-deprecated way to turn DER into a key) copy the DER they are handed,
// and parse it into ASN.1 temporaries, and release those as they are; and
// the PEM reader's base64 context keeps the last partial chunk of the text
// it decoded. Releases of those two are
// told apart by where they happen; every other release must come clean.
size_t g_encodeContextSize = 0;

// The PEM reader frees its base64 context as its last call, so that
// release shows under PEM_read_bio_ex itself and is told apart by its size.
// The allocator may hand out a chunk one step (16 bytes) larger than the
// request when the remainder would be too small to split off, so the same
// context can come back that much bigger; anything larger would have been
// split.
bool IsEncodeContextSize(size_t blockSize)
{
    return blockSize == g_encodeContextSize || blockSize == g_encodeContextSize + 16;
}

const char* ReleasedInsideOpenSsl(const Hit& hit)
{
    int releaser = 1;
    while (releaser < hit.frameCount) {
        const char* file = nullptr;
        const char* name = FrameName(hit.frames[releaser], &file);
        const bool wrapper = name != nullptr && (strcmp(file, "libcrypto.so.3") == 0) &&
                             (strcmp(name, "CRYPTO_free") == 0 || strcmp(name, "CRYPTO_clear_free") == 0);
        if (name != nullptr && strncmp(file, "key_hygiene_test", 16) != 0 && !wrapper)
            break;
        ++releaser;
    }
    // The decoders' own copies: released by OpenSSL's code below
    // OSSL_DECODER_from_bio with no frame of the module in between, so
    // nothing done in a callback the module installed counts here.
    for (int f = releaser; f < hit.frameCount; ++f) {
        const char* file = nullptr;
        const char* name = FrameName(hit.frames[f], &file);
        if (name == nullptr)
            continue;
        if (strcmp(file, "libcrypto.so.3") != 0)
            break;
        if (strcmp(name, "OSSL_DECODER_from_bio") == 0)
            return "a key decoder's copy of the key";
    }
    if (releaser < hit.frameCount) {
        const char* file = nullptr;
        const char* name = FrameName(hit.frames[releaser], &file);
        if (name != nullptr && (strcmp(name, "EVP_ENCODE_CTX_free") == 0 ||
                                (strcmp(name, "PEM_read_bio_ex") == 0 && IsEncodeContextSize(hit.blockSize))))
            return "the PEM reader's base64 context";
    }
    return nullptr;
}

struct Verdict {
    size_t insideOpenSsl = 0;
    std::string report;  // every other hit, with where it was released
};

Verdict Judge()
{
    Verdict verdict;
    for (size_t i = 0; i < g_hitCount; ++i) {
        if (i >= kMaxHits) {
            verdict.report += "\n  (" + std::to_string(g_hitCount - kMaxHits) + " more not recorded)";
            break;
        }
        const Hit& hit = g_hits[i];
        if (ReleasedInsideOpenSsl(hit) != nullptr && getenv("JWTGEN_HYGIENE_ALL") == nullptr) {
            ++verdict.insideOpenSsl;
            continue;
        }
        verdict.report += std::string("\n  ") + hit.step + ": a block of " + std::to_string(hit.blockSize) +
                          " bytes released holding " + hit.needle;
        for (int f = 1; f < hit.frameCount; ++f) {
            const char* file = nullptr;
            if (const char* name = FrameName(hit.frames[f], &file))
                verdict.report += std::string("\n      ") + file + " " + name;
        }
    }
    return verdict;
}

std::string PemOf(EVP_PKEY* key, bool traditional)
{
    BIO* bio = BIO_new(BIO_s_mem());
    const int written = traditional
                            ? PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                            : PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::string pem;
    if (written == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(length));
    }
    BIO_free(bio);
    return pem;
}

// Windows of the base64 body, taken from its first, middle and last lines
// so that no window spans a line break.
void AddPemBody(NeedleSet& needles, const std::string& pem)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < pem.size()) {
        size_t end = pem.find('\n', start);
        if (end == std::string::npos)
            end = pem.size();
        const std::string line = pem.substr(start, end - start);
        if (line.size() >= 16 && line.compare(0, 5, "-----") != 0)
            lines.push_back(line);
        start = end + 1;
    }
    ASSERT_GE(lines.size(), 2u);
    needles.AddText("PEM first line", lines.front());
    if (lines.size() > 2)
        needles.AddText("PEM middle line", lines[lines.size() / 2]);
    needles.AddText("PEM last line", lines.back());
}

void AddPrivateNumber(NeedleSet& needles, EVP_PKEY* key, const char* param, const std::string& what)
{
    BIGNUM* number = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(key, param, &number), 1) << what;
    needles.AddNumber(what, number);
    BN_clear_free(number);
}

enum class KeyKind { HmacAscii, HmacMarkedNonAscii, RsaPkcs8, RsaTraditional, EcP256Traditional, EcP384Pkcs8 };

// Key material made once for the program, never a real secret.
struct Keys {
    EVP_PKEY* rsa = nullptr;
    EVP_PKEY* p256 = nullptr;
    EVP_PKEY* p384 = nullptr;
    Keys()
    {
        EVP_ENCODE_CTX* context = EVP_ENCODE_CTX_new();
        g_encodeContextSize = malloc_usable_size(context);
        EVP_ENCODE_CTX_free(context);
        rsa = EVP_RSA_gen(2048);
        p256 = EVP_EC_gen("P-256");
        p384 = EVP_EC_gen("P-384");
    }
    ~Keys()
    {
        EVP_PKEY_free(rsa);
        EVP_PKEY_free(p256);
        EVP_PKEY_free(p384);
    }
    static Keys& Get()
    {
        static Keys keys;
        return keys;
    }
};

const char kHmacMarker[] = "hygiene-marker:Qz7#vK2p!Lw9$Rm4";

// The key text to hand the module and the needles that stand for it.
HostString KeyTextFor(KeyKind kind, NeedleSet& needles)
{
    Keys& keys = Keys::Get();
    EVP_PKEY* pkey = nullptr;
    std::string pem;
    switch (kind) {
    case KeyKind::HmacAscii:
        needles.AddText("HMAC key", kHmacMarker);
        return H(kHmacMarker);
    case KeyKind::HmacMarkedNonAscii: {
        // A byte-order mark, a character that takes two narrow bytes, then
        // the marker: the narrow form differs from the host text.
        needles.AddText("HMAC key", kHmacMarker);
        HostString text;
        text.push_back(0xFEFF);
        text.push_back(0x00E9);
        text += H(kHmacMarker);
        return text;
    }
    case KeyKind::RsaPkcs8:
    case KeyKind::RsaTraditional:
        pkey = keys.rsa;
        pem = PemOf(pkey, kind == KeyKind::RsaTraditional);
        AddPrivateNumber(needles, pkey, OSSL_PKEY_PARAM_RSA_D, "RSA d");
        AddPrivateNumber(needles, pkey, OSSL_PKEY_PARAM_RSA_FACTOR1, "RSA p");
        AddPrivateNumber(needles, pkey, OSSL_PKEY_PARAM_RSA_FACTOR2, "RSA q");
        break;
    case KeyKind::EcP256Traditional:
    case KeyKind::EcP384Pkcs8:
        pkey = kind == KeyKind::EcP256Traditional ? keys.p256 : keys.p384;
        pem = PemOf(pkey, kind == KeyKind::EcP256Traditional);
        AddPrivateNumber(needles, pkey, OSSL_PKEY_PARAM_PRIV_KEY, "EC private scalar");
        break;
    }
    AddPemBody(needles, pem);
    return H(pem);
}

struct HygieneCase {
    const char* name;
    KeyKind key;
    int32_t algorithm;
    int32_t encodedStatus;  // what GenerateToken(encoded) gives with this key
};

const HygieneCase kCases[] = {
    {"HS256 with an ASCII secret", KeyKind::HmacAscii, JWT::JWT_ALGORITHM_HS256, JWT::JWT_OK},
    {"HS512 with a marked non-ASCII secret", KeyKind::HmacMarkedNonAscii, JWT::JWT_ALGORITHM_HS512, JWT::JWT_OK},
    {"RS256 with a PKCS #8 key", KeyKind::RsaPkcs8, JWT::JWT_ALGORITHM_RS256, JWT::JWT_OK},
    {"RS512 with a traditional RSA key", KeyKind::RsaTraditional, JWT::JWT_ALGORITHM_RS512, JWT::JWT_OK},
    {"ES256 with a traditional P-256 key", KeyKind::EcP256Traditional, JWT::JWT_ALGORITHM_ES256, JWT::JWT_OK},
    {"ES384 with a PKCS #8 P-384 key", KeyKind::EcP384Pkcs8, JWT::JWT_ALGORITHM_ES384, JWT::JWT_OK},
    // The key is read, then refused for its type and released at once.
    {"ES256 given an RSA key", KeyKind::RsaPkcs8, JWT::JWT_ALGORITHM_ES256, JWT::JWT_ERR_GENERATE},
    {"RS256 given an EC key", KeyKind::EcP256Traditional, JWT::JWT_ALGORITHM_RS256, JWT::JWT_ERR_GENERATE},
    // Read, then refused for its curve and released at once.
    {"ES256 given a P-384 key", KeyKind::EcP384Pkcs8, JWT::JWT_ALGORITHM_ES256, JWT::JWT_ERR_GENERATE},
    // A PEM key used as an HMAC secret: its text is the key bytes.
    {"HS384 given a PEM text", KeyKind::RsaPkcs8, JWT::JWT_ALGORITHM_HS384, JWT::JWT_OK},
};

void PrintTo(const HygieneCase& c, std::ostream* out) { *out << c.name; }

class KeyHygiene : public ::testing::TestWithParam<HygieneCase> {};

// Every way a key text or loaded key bytes are let go: replaced by SetKey,
// unloaded by SetAlgorithm (another key, code 10, code 0), cleared by an
// empty SetKey, and released by Destroy with a key still loaded.
TEST_P(KeyHygiene, ReleasedBlocksHoldNoKeyMaterial)
{
    const HygieneCase& c = GetParam();
    NeedleSet needles;
    const HostString key = KeyTextFor(c.key, needles);
    ASSERT_FALSE(HasFatalFailure());
    needles.Install();

    GeneratorPtr owned = NewGenerator();
    ASSERT_NE(owned, nullptr);
    IJWTGenerator* generator = owned.release();
    const HostChar* text = nullptr;

    EXPECT_EQ(generator->SetSubject(H("alice").c_str()), JWT::JWT_OK);
    EXPECT_EQ(Watched("SetKey", [&] { return generator->SetKey(key.c_str()); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("GetKey", [&] { return generator->GetKey(&text); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("SetAlgorithm", [&] { return generator->SetAlgorithm(c.algorithm); }), JWT::JWT_OK);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Watched("GenerateToken (encoded)", [&] { return generator->GenerateToken(&text, true); }),
                  c.encodedStatus);
    }
    EXPECT_EQ(Watched("GenerateToken (dump)", [&] { return generator->GenerateToken(&text, false); }), JWT::JWT_OK);

    // The same key again: the old copies go while new ones take their place.
    EXPECT_EQ(Watched("SetKey again", [&] { return generator->SetKey(key.c_str()); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("SetAlgorithm again", [&] { return generator->SetAlgorithm(c.algorithm); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("GenerateToken after reload", [&] { return generator->GenerateToken(&text, true); }),
              c.encodedStatus);
    EXPECT_EQ(Watched("SetAlgorithm 10", [&] { return generator->SetAlgorithm(JWT::JWT_ALGORITHM_TERM); }),
              JWT::JWT_ERR_INVALID);
    EXPECT_EQ(Watched("SetAlgorithm reload", [&] { return generator->SetAlgorithm(c.algorithm); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("GenerateToken before unload", [&] { return generator->GenerateToken(&text, true); }),
              c.encodedStatus);
    EXPECT_EQ(Watched("SetAlgorithm 0", [&] { return generator->SetAlgorithm(JWT::JWT_ALGORITHM_NONE); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("SetAlgorithm reload", [&] { return generator->SetAlgorithm(c.algorithm); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("GenerateToken before Destroy", [&] { return generator->GenerateToken(&text, true); }),
              c.encodedStatus);
    EXPECT_EQ(Watched("SetKey empty", [&] { return generator->SetKey(nullptr); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("Destroy", [&] { return generator->Destroy(); }), JWT::JWT_OK);

    const Verdict verdict = Judge();
    EXPECT_TRUE(verdict.report.empty()) << c.name << ":" << verdict.report;
    if (verdict.insideOpenSsl != 0)
        RecordProperty("released_inside_openssl", static_cast<int>(verdict.insideOpenSsl));
    // The inspection saw the module's releases at all.
    EXPECT_GT(g_released, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryKeyForm, KeyHygiene, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HygieneCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p != '\0'; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The control: the same marker given as a claim value is no secret, its
// temporaries are released as they are, and the inspection must see them.
// Without this a broken interposer would pass every case above.
TEST(KeyHygieneControl, TheInspectionSeesTextTheModuleReleases)
{
    NeedleSet needles;
    needles.AddText("claim value", kHmacMarker);
    needles.Install();

    GeneratorPtr generator = NewGenerator();
    ASSERT_NE(generator, nullptr);
    const HostString value = H(kHmacMarker);
    const HostChar* text = nullptr;
    EXPECT_EQ(Watched("SetSubject", [&] { return generator->SetSubject(value.c_str()); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("GetSubject", [&] { return generator->GetSubject(&text); }), JWT::JWT_OK);
    EXPECT_EQ(Watched("GenerateToken (dump)", [&] { return generator->GenerateToken(&text, false); }), JWT::JWT_OK);
    EXPECT_GT(g_hitCount, 0u) << "no released block held the claim text: free is not interposed";
    EXPECT_FALSE(Judge().report.empty());
    g_needleCount = 0;
}

} // namespace
} // namespace jwtgen_test
