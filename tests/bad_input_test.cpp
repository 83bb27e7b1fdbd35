// Hostile and careless input through the raw table: null text wherever text
// comes in, null out-pointers, texts of 16 MiB, and boolean, flag, code and
// integer words at their extremes. Calls go through CallSlot with the plain
// words a host in another language would pass.
#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

const HostChar* const kNull = nullptr;

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_owned = NewGenerator();
        ASSERT_NE(m_owned, nullptr);
        g = m_owned.get();
    }
    GeneratorPtr m_owned;
    IJWTGenerator* g = nullptr;
};

// ---- null text -----------------------------------------------------------

// A null value is the empty text: the claim is stored as "".
TEST_F(BadInput, NullValueTextStoresTheEmptyString)
{
    const struct {
        const char* name;
        int setSlot;
        int getSlot;
    } cases[] = {
        {"sub", kSetSubject, kGetSubject},
        {"iss", kSetIssuer, kGetIssuer},
        {"aud", kSetAudience, kGetAudience},
        {"jti", kSetJWTId, kGetJWTId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorPtr generator = NewGenerator();
        IJWTGenerator* gen = generator.get();
        EXPECT_EQ(CallSlot(gen, c.setSlot, kNull), JWT_OK);
        EXPECT_EQ(Dump(gen), std::string(R"({"alg":"none"}.{")") + c.name + R"(":""})");
        const HostChar* out = nullptr;
        EXPECT_EQ(CallSlot(gen, c.getSlot, &out), JWT_ERR_TEXT);
        EXPECT_EQ(out, nullptr);
        // Present now, so a second setter is refused.
        EXPECT_EQ(CallSlot(gen, c.setSlot, H("x").c_str()), JWT_ERR_EXISTS);
    }
}

TEST_F(BadInput, NullNameIsRefusedByTheNamedAdders)
{
    EXPECT_EQ(CallSlot(g, kAddBoolean, kNull, int32_t{1}), JWT_ERR_INVALID);
    EXPECT_EQ(CallSlot(g, kAddInteger, kNull, int32_t{1}), JWT_ERR_INVALID);
    EXPECT_EQ(CallSlot(g, kAddText, kNull, H("v").c_str()), JWT_ERR_INVALID);
    EXPECT_EQ(CallSlot(g, kAddText, kNull, kNull), JWT_ERR_INVALID);
    EXPECT_EQ(Dump(g), R"({"alg":"none"}.{})");
}

TEST_F(BadInput, NullValueOfANamedTextClaimIsTheEmptyString)
{
    EXPECT_EQ(CallSlot(g, kAddText, H("role").c_str(), kNull), JWT_OK);
    EXPECT_EQ(Dump(g), R"({"alg":"none"}.{"role":""})");
}

TEST_F(BadInput, NullJsonIsRefusedLikeEveryOtherBadJson)
{
    EXPECT_EQ(CallSlot(g, kAddJson, kNull), JWT_ERR_EXISTS);
    EXPECT_EQ(Dump(g), R"({"alg":"none"}.{})");
}

// A null name reads the claim whose name is empty.
TEST_F(BadInput, NullNameReadsTheClaimWithTheEmptyName)
{
    Boolean flag = Boolean::False;
    int32_t number = 7;
    const HostChar* text = nullptr;
    EXPECT_EQ(CallSlot(g, kGetBoolean, kNull, &flag), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(CallSlot(g, kGetInteger, kNull, &number), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(CallSlot(g, kGetText, kNull, &text), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(number, 7);

    ASSERT_EQ(CallSlot(g, kAddJson, H(R"({"":true})").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kGetBoolean, kNull, &flag), JWT_OK);
    EXPECT_EQ(flag, Boolean::True);
    EXPECT_EQ(CallSlot(g, kGetInteger, kNull, &number), JWT::JWT_ERR_WRONG_KIND);
}

TEST_F(BadInput, NullNameDeletesEveryClaim)
{
    ASSERT_EQ(CallSlot(g, kAddJson, H(R"({"a":1,"sub":"s","":null})").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kDeleteClaim, kNull), JWT_OK);
    EXPECT_EQ(Dump(g), R"({"alg":"none"}.{})");
}

TEST_F(BadInput, NullKeyClearsTheKeyText)
{
    static const HostChar kSentinel[] = JWTGEN_TEXT("x");
    const HostChar* key = kSentinel;
    EXPECT_EQ(CallSlot(g, kSetKey, H("secret").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetKey, kNull), JWT_OK);
    EXPECT_EQ(CallSlot(g, kGetKey, &key), JWT_OK);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(CallSlot(g, kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS256}), JWT_ERR_NO_KEY);
}

// ---- null out-pointers ---------------------------------------------------

// Every operation with an out-parameter refuses a null one with -3, whether
// or not there is something to hand out, and changes nothing: the state
// stays, and the text handed out before is still in place.
TEST_F(BadInput, NullOutPointersAreRefusedAndChangeNothing)
{
    const char* const kAllKinds = R"({"sub":"s","iss":"i","aud":"a","jti":"j","exp":1,"nbf":2,"iat":3,"b":true,"n":5,"t":"x"})";
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "claims present" : "claims absent");
        GeneratorPtr generator = NewGenerator();
        IJWTGenerator* gen = generator.get();
        ASSERT_EQ(CallSlot(gen, kSetKey, H("secret").c_str()), JWT_OK);
        ASSERT_EQ(CallSlot(gen, kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS256}), JWT_OK);
        ASSERT_EQ(CallSlot(gen, kAddJson, H(kAllKinds).c_str()), JWT_OK);
        const std::string before = present ? Dump(gen) : R"({"typ":"JWT","alg":"HS256"}.{})";
        // The last text handed out, which a refused call must leave alone.
        const HostChar* handedOut = nullptr;
        ASSERT_EQ(CallSlot(gen, kGetSubject, &handedOut), JWT_OK);
        if (!present) {
            ASSERT_EQ(CallSlot(gen, kDeleteClaim, kNull), JWT_OK);
        }

        const struct {
            const char* what;
            int32_t status;
        } calls[] = {
            {"GetSubject", CallSlot(gen, kGetSubject, static_cast<const HostChar**>(nullptr))},
            {"GetIssuer", CallSlot(gen, kGetIssuer, static_cast<const HostChar**>(nullptr))},
            {"GetAudience", CallSlot(gen, kGetAudience, static_cast<const HostChar**>(nullptr))},
            {"GetJWTId", CallSlot(gen, kGetJWTId, static_cast<const HostChar**>(nullptr))},
            {"GetExpiration", CallSlot(gen, kGetExpiration, static_cast<int32_t*>(nullptr))},
            {"GetNotBefore", CallSlot(gen, kGetNotBefore, static_cast<int32_t*>(nullptr))},
            {"GetIssuedAt", CallSlot(gen, kGetIssuedAt, static_cast<int32_t*>(nullptr))},
            {"GetClaim boolean", CallSlot(gen, kGetBoolean, H("b").c_str(), static_cast<Boolean*>(nullptr))},
            {"GetClaim integer", CallSlot(gen, kGetInteger, H("n").c_str(), static_cast<int32_t*>(nullptr))},
            {"GetClaim text", CallSlot(gen, kGetText, H("t").c_str(), static_cast<const HostChar**>(nullptr))},
            {"GetClaim boolean, null name", CallSlot(gen, kGetBoolean, kNull, static_cast<Boolean*>(nullptr))},
            {"GetClaim integer, null name", CallSlot(gen, kGetInteger, kNull, static_cast<int32_t*>(nullptr))},
            {"GetClaim text, null name", CallSlot(gen, kGetText, kNull, static_cast<const HostChar**>(nullptr))},
            {"GenerateToken dump", CallSlot(gen, kGenerateToken, static_cast<const HostChar**>(nullptr), int32_t{0})},
            {"GenerateToken encoded",
             CallSlot(gen, kGenerateToken, static_cast<const HostChar**>(nullptr), int32_t{1})},
            {"GetKey", CallSlot(gen, kGetKey, static_cast<const HostChar**>(nullptr))},
            {"GetAlgorithm", CallSlot(gen, kGetAlgorithm, static_cast<int32_t*>(nullptr))},
        };
        for (const auto& call : calls)
            EXPECT_EQ(call.status, JWT_ERR_INVALID) << call.what;

        EXPECT_EQ(U8(handedOut), "s") << "the text handed out before was replaced";
        EXPECT_EQ(Dump(gen), before);
    }
}

// ---- huge texts ----------------------------------------------------------

constexpr size_t kHuge = size_t{16} << 20;  // code units

HostString Repeat(HostChar unit, size_t count) { return HostString(count, unit); }

HostString RepeatPair(HostChar high, HostChar low, size_t pairs)
{
    HostString text;
    text.reserve(pairs * 2);
    for (size_t i = 0; i < pairs; ++i) {
        text.push_back(high);
        text.push_back(low);
    }
    return text;
}

size_t HostLength(const HostChar* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

TEST_F(BadInput, HugeAsciiClaimValuesAndNamesRoundTrip)
{
    const HostString value = Repeat(u'v', kHuge);
    const HostString name = Repeat(u'n', kHuge);

    ASSERT_EQ(CallSlot(g, kSetSubject, value.c_str()), JWT_OK);
    const HostChar* out = nullptr;
    ASSERT_EQ(CallSlot(g, kGetSubject, &out), JWT_OK);
    EXPECT_EQ(HostLength(out), kHuge);
    EXPECT_TRUE(HostString(out) == value);

    ASSERT_EQ(CallSlot(g, kAddInteger, name.c_str(), int32_t{42}), JWT_OK);
    int32_t number = 0;
    EXPECT_EQ(CallSlot(g, kGetInteger, name.c_str(), &number), JWT_OK);
    EXPECT_EQ(number, 42);

    ASSERT_EQ(CallSlot(g, kAddText, H("t").c_str(), value.c_str()), JWT_OK);
    ASSERT_EQ(CallSlot(g, kGetText, H("t").c_str(), &out), JWT_OK);
    EXPECT_EQ(HostLength(out), kHuge);

    TokenParts parts;
    ASSERT_TRUE(SplitToken(Encoded(g), &parts));
    std::string payload;
    ASSERT_TRUE(Base64UrlDecode(parts.payload, &payload));
    const std::string n(kHuge, 'n');
    const std::string v(kHuge, 'v');
    EXPECT_TRUE(payload == "{\"" + n + "\":42,\"sub\":\"" + v + "\",\"t\":\"" + v + "\"}");
}

TEST_F(BadInput, HugeJsonTextIsMerged)
{
    const std::string big(kHuge, 'j');
    ASSERT_EQ(CallSlot(g, kAddJson, H("{\"big\":\"" + big + "\",\"n\":[1,2]}").c_str()), JWT_OK);
    const HostChar* out = nullptr;
    ASSERT_EQ(CallSlot(g, kGetText, H("big").c_str(), &out), JWT_OK);
    EXPECT_EQ(HostLength(out), kHuge);
}

// Texts whose narrow form is two to three times as long as the host text
// (in UTF-8). Where the system code page cannot hold the characters, or
// holds them in bytes that are not UTF-8, the JSON layer cannot store them.
TEST_F(BadInput, HugeNonAsciiTextsConvertAndStayUnhandedOut)
{
    const struct {
        const char* what;
        HostString text;
        const char* character;  // what each unit or pair stands for, as UTF-8
    } cases[] = {
        {"three-byte characters", Repeat(0x20AC, kHuge), "\xE2\x82\xAC"},
        {"surrogate pairs", RepeatPair(0xD83D, 0xDE00, kHuge / 2), "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorPtr generator = NewGenerator();
        IJWTGenerator* gen = generator.get();
        const SystemText narrow = SystemBytes(c.character);
        if (!narrow.exact || !IsUtf8(narrow.bytes)) {
            EXPECT_EQ(CallSlot(gen, kSetSubject, c.text.c_str()), JWT::JWT_ERR_INVALID);
            continue;
        }
        ASSERT_EQ(CallSlot(gen, kSetSubject, c.text.c_str()), JWT_OK);
        const HostChar* out = nullptr;
        EXPECT_EQ(CallSlot(gen, kGetSubject, &out), JWT_ERR_TEXT);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(Dump(gen), "status -1");
        TokenParts parts;
        EXPECT_TRUE(SplitToken(Encoded(gen), &parts));
    }
}

// A huge text with no exact narrow form, whether the fault is everywhere or
// only in its last unit, is refused whole and stores nothing.
TEST_F(BadInput, HugeTextWithALoneSurrogateIsRefusedWhole)
{
    HostString lastUnit = Repeat(0x00E9, kHuge);
    lastUnit.back() = 0xD800;
    const struct {
        const char* what;
        HostString text;
    } cases[] = {
        {"lone surrogates", Repeat(0xDC00, kHuge)},
        {"one at the very end", lastUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorPtr generator = NewGenerator();
        IJWTGenerator* gen = generator.get();
        EXPECT_EQ(CallSlot(gen, kSetSubject, c.text.c_str()), JWT::JWT_ERR_INVALID);
        EXPECT_EQ(CallSlot(gen, kAddText, H("t").c_str(), c.text.c_str()), JWT::JWT_ERR_INVALID);
        EXPECT_EQ(Dump(gen), R"({"alg":"none"}.{})");
    }
}

// A 16 MiB HMAC secret, with a byte-order mark in front that is not part of
// the key bytes; the signature is checked with OpenSSL's HMAC().
TEST_F(BadInput, HugeKeyTextSignsAndReadsBackUnchanged)
{
    HostString key = Repeat(u'k', kHuge);
    key[0] = 0xFEFF;
    key[kHuge / 2] = 0x00E9;
    ASSERT_EQ(CallSlot(g, kSetKey, key.c_str()), JWT_OK);
    const HostChar* stored = nullptr;
    ASSERT_EQ(CallSlot(g, kGetKey, &stored), JWT_OK);
    EXPECT_TRUE(HostString(stored) == key);

    ASSERT_EQ(CallSlot(g, kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS512}), JWT_OK);
    TokenParts parts;
    ASSERT_TRUE(SplitToken(Encoded(g), &parts));
    std::string narrow(kHuge / 2 - 1, 'k');
    narrow += SystemBytes("\xC3\xA9").bytes;
    narrow += std::string(kHuge / 2 - 1, 'k');
    EXPECT_EQ(parts.signature, Base64UrlEncode(HmacOf(EVP_sha512(), narrow, parts.signingInput)));
}

// ---- words at their extremes ---------------------------------------------

const int32_t kWordExtremes[] = {1, 2, -1, INT32_MIN, INT32_MAX, static_cast<int32_t>(0x80000000u),
                                 0x7FFFFFFE, 0x00010000};

// Any non-zero boolean word is true, and GetClaim writes exactly 1 or 0
// into the whole word, whatever it held.
TEST_F(BadInput, BooleanWordsAtTheExtremes)
{
    for (const int32_t word : kWordExtremes) {
        SCOPED_TRACE(word);
        GeneratorPtr generator = NewGenerator();
        IJWTGenerator* gen = generator.get();
        ASSERT_EQ(CallSlot(gen, kAddBoolean, H("f").c_str(), word), JWT_OK);
        EXPECT_EQ(Dump(gen), R"({"alg":"none"}.{"f":true})");
        int32_t out = static_cast<int32_t>(0xA5A5A5A5u);
        ASSERT_EQ(CallSlot(gen, kGetBoolean, H("f").c_str(), &out), JWT_OK);
        EXPECT_EQ(out, 1);
    }
    ASSERT_EQ(CallSlot(g, kAddBoolean, H("f").c_str(), int32_t{0}), JWT_OK);
    int32_t out = -1;
    ASSERT_EQ(CallSlot(g, kGetBoolean, H("f").c_str(), &out), JWT_OK);
    EXPECT_EQ(out, 0);
}

// Every non-zero flag gives the encoded token, the same one as flag 1.
TEST_F(BadInput, EncodedFlagWordsAtTheExtremes)
{
    ASSERT_EQ(CallSlot(g, kSetSubject, H("s").c_str()), JWT_OK);
    ASSERT_EQ(CallSlot(g, kSetKey, H("secret").c_str()), JWT_OK);
    ASSERT_EQ(CallSlot(g, kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS256}), JWT_OK);
    const std::string token = Generated(g, 1);
    ASSERT_EQ(token.compare(0, 3, "eyJ"), 0);
    for (const int32_t word : kWordExtremes) {
        SCOPED_TRACE(word);
        EXPECT_EQ(Generated(g, word), token);
    }
    EXPECT_EQ(Generated(g, 0), R"({"typ":"JWT","alg":"HS256"}.{"sub":"s"})");
}

// Codes outside 1..10 select none and succeed; 10 is refused; neither ever
// reports anything but 0 to 9 afterwards.
TEST_F(BadInput, AlgorithmCodesAtTheExtremes)
{
    const struct {
        int32_t code;
        int32_t withKey;
        int32_t withoutKey;
        int32_t algorithm;
    } cases[] = {
        {INT32_MIN, JWT_OK, JWT_OK, 0},
        {-1, JWT_OK, JWT_OK, 0},
        {0, JWT_OK, JWT_OK, 0},
        {10, JWT_ERR_INVALID, JWT_ERR_NO_KEY, 0},
        {11, JWT_OK, JWT_OK, 0},
        {INT32_MAX, JWT_OK, JWT_OK, 0},
        {static_cast<int32_t>(0x80000001u), JWT_OK, JWT_OK, 0},
        {0x00010001, JWT_OK, JWT_OK, 0},  // 1 in the low half only
        {9, JWT_OK, JWT_ERR_NO_KEY, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        for (int keyed = 0; keyed < 2; ++keyed) {
            GeneratorPtr generator = NewGenerator();
            IJWTGenerator* gen = generator.get();
            if (keyed) {
                ASSERT_EQ(CallSlot(gen, kSetKey, H("secret").c_str()), JWT_OK);
                ASSERT_EQ(CallSlot(gen, kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS256}), JWT_OK);
            }
            EXPECT_EQ(CallSlot(gen, kSetAlgorithm, c.code), keyed ? c.withKey : c.withoutKey);
            int32_t algorithm = -100;
            ASSERT_EQ(CallSlot(gen, kGetAlgorithm, &algorithm), JWT_OK);
            EXPECT_EQ(algorithm, keyed ? c.algorithm : 0);
        }
    }
}

// 32-bit integers in, and 64-bit JSON integers read back as their low 32
// bits; the setters' "low bits all ones counts as absent" rule on the same
// values. None of this may depend on the width of the platform's long.
TEST_F(BadInput, IntegerWordsAtTheExtremes)
{
    for (const int32_t value : {INT32_MIN, INT32_MAX, -1, 0, INT32_MIN + 1}) {
        SCOPED_TRACE(value);
        GeneratorPtr generator = NewGenerator();
        IJWTGenerator* gen = generator.get();
        for (const int slot : {kSetExpiration, kSetNotBefore, kSetIssuedAt})
            ASSERT_EQ(CallSlot(gen, slot, value), JWT_OK);
        ASSERT_EQ(CallSlot(gen, kAddInteger, H("n").c_str(), value), JWT_OK);
        const std::string v = std::to_string(value);
        EXPECT_EQ(Dump(gen), R"({"alg":"none"}.{"exp":)" + v + R"(,"iat":)" + v + R"(,"n":)" + v + R"(,"nbf":)" + v +
                                 "}");
        for (const int slot : {kGetExpiration, kGetNotBefore, kGetIssuedAt}) {
            int32_t out = 12345;
            ASSERT_EQ(CallSlot(gen, slot, &out), JWT_OK);
            EXPECT_EQ(out, value);
        }
    }

    const struct {
        const char* json;    // the stored value of "exp"
        int32_t lowBits;     // what the integer getters hand out
        int32_t setStatus;   // SetExpiration(7) and AddClaim("exp", 7) on it
    } stored[] = {
        {"4294967301", 5, JWT_ERR_EXISTS},  // 2^32 + 5
        {"2147483648", INT32_MIN, JWT_ERR_EXISTS},
        {"4294967295", -1, JWT_OK},  // low bits all ones: counts as absent
        {"-4294967297", -1, JWT_OK},
        {"9223372036854775807", -1, JWT_OK},
        {"-9223372036854775808", 0, JWT_ERR_EXISTS},
        {"4294967296", 0, JWT_ERR_EXISTS},
        {"-2147483649", INT32_MAX, JWT_ERR_EXISTS},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.json);
        for (const int adder : {kSetExpiration, kAddInteger}) {
            GeneratorPtr generator = NewGenerator();
            IJWTGenerator* gen = generator.get();
            ASSERT_EQ(CallSlot(gen, kAddJson, H(std::string(R"({"exp":)") + c.json + "}").c_str()), JWT_OK);
            int32_t out = 12345;
            ASSERT_EQ(CallSlot(gen, kGetExpiration, &out), JWT_OK);
            EXPECT_EQ(out, c.lowBits);
            out = 12345;
            ASSERT_EQ(CallSlot(gen, kGetInteger, H("exp").c_str(), &out), JWT_OK);
            EXPECT_EQ(out, c.lowBits);

            const int32_t status = adder == kSetExpiration ? CallSlot(gen, kSetExpiration, int32_t{7})
                                                           : CallSlot(gen, kAddInteger, H("exp").c_str(), int32_t{7});
            EXPECT_EQ(status, c.setStatus);
            EXPECT_EQ(Dump(gen), std::string(R"({"alg":"none"}.{"exp":)") +
                                     (c.setStatus == JWT_OK ? std::string("7") : std::string(c.json)) + "}");
        }
    }
}

} // namespace
} // namespace jwtgen_test
