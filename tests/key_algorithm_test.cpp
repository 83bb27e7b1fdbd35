// The key text and the algorithm as a host sees them: what SetKey keeps and
// GetKey hands back, which codes SetAlgorithm takes and what it leaves
// loaded, and which key bytes the next token is actually signed with.
//
// The key bytes come from the key text converted to the system code page;
// on this platform that code page is UTF-8, which the expected bytes below
// assume.
#include <stdint.h>

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

constexpr HostChar kMark = 0xFEFF;
constexpr HostChar kSwappedMark = 0xFFFE;

// The encoded token of a generator holding the one claim {"sub":"s"} and
// no key: what every refusal below must leave behind.
const std::string kUnsignedToken = "eyJhbGciOiJub25lIn0." + Base64UrlEncode(R"({"sub":"s"})") + ".";

int32_t AlgorithmOf(IJWTGenerator* generator)
{
    int32_t code = -100;
    EXPECT_EQ(generator->GetAlgorithm(&code), JWT_OK);
    return code;
}

HostString KeyOf(IJWTGenerator* generator)
{
    const HostChar* key = kUntouchedText;
    EXPECT_EQ(generator->GetKey(&key), JWT_OK);
    EXPECT_NE(key, kUntouchedText);
    return key != nullptr && key != kUntouchedText ? HostString(key) : HostString();
}

const EVP_MD* HmacDigest(int32_t code)
{
    return code == JWT::JWT_ALGORITHM_HS256 ? EVP_sha256()
         : code == JWT::JWT_ALGORITHM_HS384 ? EVP_sha384()
                                            : EVP_sha512();
}

// Checks that token carries the HMAC of its own signing input under
// keyBytes, computed here with OpenSSL's HMAC().
void ExpectHmacUnder(const std::string& token, int32_t code, const std::string& keyBytes)
{
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts)) << token;
    EXPECT_EQ(parts.signature, Base64UrlEncode(HmacOf(HmacDigest(code), keyBytes, parts.signingInput)));
}

TEST(KeyAndAlgorithm, NewGeneratorHasNoKeyAndTheAlgorithmNone)
{
    GeneratorPtr generator = NewGenerator();
    const HostChar* key = kUntouchedText;
    EXPECT_EQ(generator->GetKey(&key), JWT_OK);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(AlgorithmOf(generator.get()), 0);
}

TEST(KeyAndAlgorithm, NullOrEmptyKeyClearsTheStoredKey)
{
    const HostChar empty[] = {0};
    const HostChar* const clearing[] = {nullptr, empty};
    for (const HostChar* text : clearing) {
        SCOPED_TRACE(text == nullptr ? "null" : "empty");
        GeneratorPtr generator = NewGenerator();
        EXPECT_EQ(generator->SetKey(text), JWT_OK);
        const HostChar* key = kUntouchedText;
        EXPECT_EQ(generator->GetKey(&key), JWT_OK);
        EXPECT_EQ(key, nullptr);

        EXPECT_EQ(generator->SetKey(H("stored").c_str()), JWT_OK);
        EXPECT_EQ(generator->SetKey(text), JWT_OK);
        key = kUntouchedText;
        EXPECT_EQ(generator->GetKey(&key), JWT_OK);
        EXPECT_EQ(key, nullptr);
    }
}

// The stored key is a copy of the host's units, marks and non-ASCII
// included, at one address that nothing but SetKey moves.
TEST(KeyAndAlgorithm, GetKeyHandsBackTheExactUnitsAtAStableAddress)
{
    const std::vector<HostString> keys = {
        H("secret"),
        HostString{kMark} + H("secret"),
        HostString{kSwappedMark} + H("x"),
        HostString{kMark, kMark},
        HostString{kMark},
        H("\xC3\xA9t\xC3\xA9"),
        H("\xF0\x9F\x98\x80"),
        HostString{0xD800, 'a'},  // a lone surrogate stays as it came
        H(ReadTestKey("rsa2048_traditional.pem")),
    };
    for (const HostString& original : keys) {
        SCOPED_TRACE(U8(original.c_str()).substr(0, 16));
        GeneratorPtr generator = NewGenerator();
        HostString hostBuffer = original;
        ASSERT_EQ(generator->SetKey(hostBuffer.c_str()), JWT_OK);
        // The host's text is its own again once the call returns.
        for (HostChar& unit : hostBuffer)
            unit = 'X';

        const HostChar* first = nullptr;
        ASSERT_EQ(generator->GetKey(&first), JWT_OK);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, hostBuffer.c_str());
        EXPECT_EQ(HostString(first), original);

        // Signing, handing text out and the algorithm leave it where it is.
        generator->SetSubject(H("s").c_str());
        generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256);
        const HostChar* text = nullptr;
        generator->GenerateToken(&text, true);
        generator->GenerateToken(&text, false);
        generator->GetSubject(&text);
        generator->SetAlgorithm(JWT::JWT_ALGORITHM_NONE);

        const HostChar* second = nullptr;
        ASSERT_EQ(generator->GetKey(&second), JWT_OK);
        EXPECT_EQ(second, first);
        EXPECT_EQ(HostString(second), original);
    }
}

// The address GetKey handed out, given back to SetKey, is copied before the
// old text goes (a memory checker sees the fault if not).
TEST(KeyAndAlgorithm, SetKeyAcceptsTheAddressGetKeyHandedOut)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetKey(H("own-secret").c_str()), JWT_OK);
    const HostChar* own = nullptr;
    ASSERT_EQ(generator->GetKey(&own), JWT_OK);

    EXPECT_EQ(generator->SetKey(own), JWT_OK);
    EXPECT_EQ(KeyOf(generator.get()), H("own-secret"));

    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
    ExpectHmacUnder(ExpectEncoded(generator.get()), JWT::JWT_ALGORITHM_HS256, "own-secret");
}

struct AlgorithmOutcome {
    int32_t code;
    bool withKey;
    int32_t status;
    int32_t algorithm;  // what GetAlgorithm reports afterwards
};

// Every SetAlgorithm first removes the key loaded before, so each row is
// run on a new generator and on one already signing with HS512; the key
// text is never changed by it, and a refusal leaves the token unsigned.
TEST(KeyAndAlgorithm, SetAlgorithmStatusAndTheAlgorithmLeftLoaded)
{
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    std::vector<AlgorithmOutcome> rows;
    for (int32_t code = 1; code <= 9; ++code) {
        rows.push_back({code, false, JWT_ERR_NO_KEY, 0});
        rows.push_back({code, true, JWT_OK, code});
    }
    rows.push_back({10, false, JWT_ERR_NO_KEY, 0});
    rows.push_back({10, true, JWT_ERR_INVALID, 0});
    for (int32_t code : {0, -1, 11, kMin, kMax}) {
        rows.push_back({code, false, JWT_OK, 0});
        rows.push_back({code, true, JWT_OK, 0});
    }

    for (const AlgorithmOutcome& row : rows) {
        for (bool preKeyed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "code " << row.code << (row.withKey ? " with key" : " without key")
                                              << (preKeyed ? ", was signing" : ", new"));
            GeneratorPtr generator = NewGenerator();
            ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
            if (preKeyed) {
                ASSERT_EQ(generator->SetKey(H("earlier").c_str()), JWT_OK);
                ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS512), JWT_OK);
            }
            const HostChar* keyText = nullptr;
            generator->SetKey(row.withKey ? H("secret").c_str() : nullptr);
            generator->GetKey(&keyText);

            EXPECT_EQ(generator->SetAlgorithm(row.code), row.status);
            EXPECT_EQ(AlgorithmOf(generator.get()), row.algorithm);

            const HostChar* keyAfter = kUntouchedText;
            generator->GetKey(&keyAfter);
            EXPECT_EQ(keyAfter, keyText);
            EXPECT_EQ(KeyOf(generator.get()), row.withKey ? H("secret") : HostString());
            if (row.algorithm == 0) {
                EXPECT_EQ(ExpectEncoded(generator.get()), kUnsignedToken);
            } else if (row.code <= JWT::JWT_ALGORITHM_HS512) {
                ExpectHmacUnder(ExpectEncoded(generator.get()), row.code, "secret");
            }
        }
    }
}

// A key text that converts to no bytes at all is refused for every keyed
// code, and takes down the key that was signing before.
TEST(KeyAndAlgorithm, KeyOfOnlyAByteOrderMarkIsRefusedForEveryKeyedCode)
{
    for (HostChar mark : {kMark, kSwappedMark}) {
        for (int32_t code = 1; code <= 9; ++code) {
            SCOPED_TRACE(::testing::Message() << "mark " << std::hex << mark << std::dec << ", code " << code);
            GeneratorPtr generator = NewGenerator();
            ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
            ASSERT_EQ(generator->SetKey(H("earlier").c_str()), JWT_OK);
            ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);

            const HostChar markOnly[] = {mark, 0};
            ASSERT_EQ(generator->SetKey(markOnly), JWT_OK);
            EXPECT_EQ(generator->SetAlgorithm(code), JWT_ERR_INVALID);
            EXPECT_EQ(AlgorithmOf(generator.get()), 0);
            EXPECT_EQ(KeyOf(generator.get()), HostString(markOnly));
            EXPECT_EQ(ExpectEncoded(generator.get()), kUnsignedToken);
        }
    }
}

struct KeyBytesCase {
    const char* label;
    HostString keyText;
    std::string keyCharacters;  // the HMAC key as UTF-8; signed with its system bytes
};

TEST(KeyAndAlgorithm, HmacKeyIsTheConvertedKeyTextWithoutItsMark)
{
    const KeyBytesCase cases[] = {
        {"plain", H("secret"), "secret"},
        {"mark", HostString{kMark} + H("secret"), "secret"},
        {"swapped mark", HostString{kSwappedMark} + H("secret"), "secret"},
        {"second mark is text", HostString{kMark, kMark} + H("a"), "\xEF\xBB\xBF" "a"},
        {"one char, two bytes", H("\xC3\xA9"), "\xC3\xA9"},
        {"mark then two-byte char", HostString{kMark} + H("\xC3\xA9"), "\xC3\xA9"},
        {"three-byte char", H("\xE2\x82\xAC"), "\xE2\x82\xAC"},
        {"surrogate pair", H("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80"},
        {"one byte", H("k"), "k"},
    };
    for (const KeyBytesCase& c : cases) {
        for (int32_t code = JWT::JWT_ALGORITHM_HS256; code <= JWT::JWT_ALGORITHM_HS512; ++code) {
            SCOPED_TRACE(::testing::Message() << c.label << ", code " << code);
            GeneratorPtr generator = NewGenerator();
            ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
            ASSERT_EQ(generator->SetKey(c.keyText.c_str()), JWT_OK);
            // A key the system code page cannot hold exactly signs nothing.
            const SystemText keyBytes = SystemBytes(c.keyCharacters);
            if (!keyBytes.exact) {
                EXPECT_EQ(generator->SetAlgorithm(code), JWT::JWT_ERR_INVALID);
                continue;
            }
            ASSERT_EQ(generator->SetAlgorithm(code), JWT_OK);
            ExpectHmacUnder(ExpectEncoded(generator.get()), code, keyBytes.bytes);
        }
    }
}

// SetKey only stores text: the loaded key goes on signing until the next
// SetAlgorithm, for a secret and for a PEM key alike.
TEST(KeyAndAlgorithm, ChangingTheKeyTextTakesEffectOnlyAtTheNextSetAlgorithm)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetKey(H("first").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);

    ASSERT_EQ(generator->SetKey(H("second").c_str()), JWT_OK);
    EXPECT_EQ(AlgorithmOf(generator.get()), JWT::JWT_ALGORITHM_HS256);
    ExpectHmacUnder(ExpectEncoded(generator.get()), JWT::JWT_ALGORITHM_HS256, "first");

    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
    ExpectHmacUnder(ExpectEncoded(generator.get()), JWT::JWT_ALGORITHM_HS256, "second");

    // A PEM key, then a text that is no key at all: still signed by the PEM.
    ASSERT_EQ(generator->SetKey(H(ReadTestKey("rsa2048_traditional.pem")).c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_RS256), JWT_OK);
    ASSERT_EQ(generator->SetKey(H("no pem at all").c_str()), JWT_OK);
    TokenParts parts;
    ASSERT_TRUE(SplitToken(ExpectEncoded(generator.get()), &parts));
    std::string signature;
    ASSERT_TRUE(Base64UrlDecode(parts.signature, &signature));
    EXPECT_TRUE(VerifyWithPublicKey(ReadTestKey("rsa2048_public.pem"), EVP_sha256(), parts.signingInput, signature));

    // Now the text is loaded, and it is no PEM key.
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_RS256), JWT_OK);
    const HostChar* token = kUntouchedText;
    EXPECT_EQ(generator->GenerateToken(&token, true), JWT::JWT_ERR_GENERATE);
    EXPECT_EQ(token, kUntouchedText);
}

TEST(KeyAndAlgorithm, ClearingTheKeyKeepsSigningUntilTheNextSetAlgorithm)
{
    const HostChar empty[] = {0};
    const HostChar* const clearing[] = {nullptr, empty};
    for (const HostChar* text : clearing) {
        SCOPED_TRACE(text == nullptr ? "null" : "empty");
        GeneratorPtr generator = NewGenerator();
        ASSERT_EQ(generator->SetSubject(H("s").c_str()), JWT_OK);
        ASSERT_EQ(generator->SetKey(H("kept").c_str()), JWT_OK);
        ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS384), JWT_OK);

        ASSERT_EQ(generator->SetKey(text), JWT_OK);
        EXPECT_EQ(AlgorithmOf(generator.get()), JWT::JWT_ALGORITHM_HS384);
        ExpectHmacUnder(ExpectEncoded(generator.get()), JWT::JWT_ALGORITHM_HS384, "kept");

        EXPECT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS384), JWT_ERR_NO_KEY);
        EXPECT_EQ(AlgorithmOf(generator.get()), 0);
        EXPECT_EQ(ExpectEncoded(generator.get()), kUnsignedToken);
    }
}

// The out-pointers are the host's; a null one is refused, not written
// through, and nothing changes.
TEST(KeyAndAlgorithm, NullOutPointersAreRefused)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetKey(H("secret").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);

    EXPECT_EQ(CallSlot(generator.get(), kGetKey, static_cast<const HostChar**>(nullptr)), JWT_ERR_INVALID);
    EXPECT_EQ(CallSlot(generator.get(), kGetAlgorithm, static_cast<int32_t*>(nullptr)), JWT_ERR_INVALID);

    EXPECT_EQ(KeyOf(generator.get()), H("secret"));
    EXPECT_EQ(AlgorithmOf(generator.get()), JWT::JWT_ALGORITHM_HS256);
}

} // namespace
} // namespace jwtgen_test
