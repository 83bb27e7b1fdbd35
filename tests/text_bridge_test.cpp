// Host text in and out: the byte-order mark, surrogates, what cannot come
// back as host text, the life of the result buffer, and null text.
//
// Incoming text becomes the system's ANSI code page (UTF-8 away from
// Windows), and the JSON layer stores only what is UTF-8: the expected bytes
// come from the platform (SystemBytes). What was stored is read from the
// encoded token's payload, which is ASCII whatever the claims hold.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

constexpr HostChar kMark = 0xFEFF;
constexpr HostChar kSwappedMark = 0xFFFE;

// Bytes shown as hex, so that a failure shows which byte differs.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 0xF];
        }
    }
    return out;
}

struct Conversion {
    const char* what;
    HostString text;
    // The characters stored, as UTF-8; null when the text converts to
    // nothing.
    const char* stored;
};

// Whether the claim is stored, and its bytes: the characters in the system
// code page, refused as invalid where that cannot hold them exactly or
// gives no UTF-8.
struct Stored {
    bool stored;
    std::string bytes;
};
Stored StoredOf(const Conversion& c)
{
    if (c.stored == nullptr)
        return {false, ""};
    const SystemText narrow = SystemBytes(c.stored);
    return {narrow.exact && IsUtf8(narrow.bytes), narrow.bytes};
}

// One leading mark of either byte order is dropped, only one, and only at
// the start; a text that is nothing but the mark converts to nothing.
// Surrogate pairs become one 4-byte sequence. A lone or reversed surrogate
// has no exact narrow form, so the whole text converts to nothing: taking
// U+FFFD for it would make different texts one.
const Conversion kConversions[] = {
    {"mark then ab", {kMark, u'a', u'b'}, "ab"},
    {"swapped mark then ab", {kSwappedMark, u'a', u'b'}, "ab"},
    {"two marks: the second is a character", {kMark, kMark, u'a'}, "\xEF\xBB\xBF" "a"},
    {"two swapped marks", {kSwappedMark, kSwappedMark, u'a'}, "\xEF\xBF\xBE" "a"},
    {"swapped mark after mark", {kMark, kSwappedMark}, "\xEF\xBF\xBE"},
    {"mark in the middle", {u'a', kMark, u'b'}, "a\xEF\xBB\xBF" "b"},
    {"mark at the end", {u'a', kMark}, "a\xEF\xBB\xBF"},
    {"first unit next to the mark", {HostChar(0xFEFE), u'a'}, "\xEF\xBB\xBE" "a"},
    {"first unit U+FFFD", {HostChar(0xFFFD), u'a'}, "\xEF\xBF\xBD" "a"},
    {"first unit U+00FE", {HostChar(0x00FE), HostChar(0x00FF)}, "\xC3\xBE\xC3\xBF"},
    {"first unit ASCII", {u'x', u'a'}, "xa"},
    {"two-byte character", {HostChar(0x00E9)}, "\xC3\xA9"},
    {"three-byte character", {HostChar(0x20AC)}, "\xE2\x82\xAC"},
    {"surrogate pair", {HostChar(0xD83D), HostChar(0xDE00)}, "\xF0\x9F\x98\x80"},
    {"highest surrogate pair", {HostChar(0xDBFF), HostChar(0xDFFF)}, "\xF4\x8F\xBF\xBF"},
    {"mark then surrogate pair", {kMark, HostChar(0xD800), HostChar(0xDC00)}, "\xF0\x90\x80\x80"},
    {"lone high surrogate", {u'a', HostChar(0xD800), u'b'}, nullptr},
    {"lone low surrogate", {HostChar(0xDC00)}, nullptr},
    {"high surrogate at the end", {u'a', HostChar(0xD83D)}, nullptr},
    {"pair in the wrong order", {HostChar(0xDE00), HostChar(0xD83D)}, nullptr},
    {"two high surrogates then a low", {HostChar(0xD83D), HostChar(0xD83D), HostChar(0xDE00)}, nullptr},
    {"mark then lone surrogate", {kMark, HostChar(0xDFFF)}, nullptr},
    {"mark alone", {kMark}, nullptr},
    {"swapped mark alone", {kSwappedMark}, nullptr},
};

TEST(TextBridge, ClaimValuesAreConvertedOnTheWayIn)
{
    for (const Conversion& c : kConversions) {
        SCOPED_TRACE(c.what);
        GeneratorPtr g = NewGenerator();
        const Stored expected = StoredOf(c);
        if (!expected.stored) {
            EXPECT_EQ(g->SetSubject(c.text.c_str()), JWT_ERR_INVALID);
            const HostChar* untouched = JWTGEN_TEXT("untouched");
            EXPECT_EQ(g->GetSubject(&untouched), JWT_ERR_NOT_FOUND);
            EXPECT_EQ(ExpectPayloadBytes(g.get()), "{}");
            continue;
        }
        EXPECT_EQ(g->SetSubject(c.text.c_str()), JWT_OK);
        EXPECT_EQ(Hex(ExpectPayloadBytes(g.get())), Hex(std::string(R"({"sub":")") + expected.bytes + "\"}"));
    }
}

// A unit outside ASCII counts wherever it stands in a text long enough to be
// read several units at a time, the tail included, and whatever its low byte
// (U+0141 and U+2041 end in the byte of 'A'): the whole text is converted.
TEST(TextBridge, AUnitOutsideAsciiCountsAnywhereInALongText)
{
    const struct {
        HostChar unit;
        const char* utf8;
    } kUnits[] = {{0x0080, "\xC2\x80"}, {0x00E9, "\xC3\xA9"}, {0x0141, "\xC5\x81"}, {0x2041, "\xE2\x81\x81"}};
    constexpr size_t kLength = 37;
    for (const auto& u : kUnits) {
        for (size_t at = 0; at < kLength; ++at) {
            SCOPED_TRACE(testing::Message() << "unit " << std::hex << static_cast<unsigned>(u.unit) << " at "
                                            << std::dec << at);
            HostString text(kLength, static_cast<HostChar>('a'));
            text[at] = u.unit;
            const SystemText narrow = SystemBytes(std::string(at, 'a') + u.utf8 + std::string(kLength - at - 1, 'a'));
            GeneratorPtr g = NewGenerator();
            if (!narrow.exact || !IsUtf8(narrow.bytes)) {
                EXPECT_EQ(g->SetSubject(text.c_str()), JWT_ERR_INVALID);
                continue;
            }
            EXPECT_EQ(g->SetSubject(text.c_str()), JWT_OK);
            EXPECT_EQ(Hex(ExpectPayloadBytes(g.get())), Hex(std::string(R"({"sub":")") + narrow.bytes + "\"}"));
        }
    }
}

TEST(TextBridge, ClaimNamesAreConvertedOnTheWayIn)
{
    for (const Conversion& c : kConversions) {
        SCOPED_TRACE(c.what);
        GeneratorPtr g = NewGenerator();
        const Stored expected = StoredOf(c);
        if (!expected.stored) {
            EXPECT_EQ(g->AddClaim(c.text.c_str(), int32_t{1}), JWT_ERR_INVALID);
            EXPECT_EQ(ExpectPayloadBytes(g.get()), "{}");
            continue;
        }
        EXPECT_EQ(g->AddClaim(c.text.c_str(), int32_t{1}), JWT_OK);
        EXPECT_EQ(Hex(ExpectPayloadBytes(g.get())), Hex(std::string("{\"") + expected.bytes + "\":1}"));
        // The name reaches the claim the same way when it is read back.
        int32_t value = 0;
        EXPECT_EQ(g->GetClaim(c.text.c_str(), &value), JWT_OK);
        EXPECT_EQ(value, 1);
    }
}

// Texts with no exact narrow form: only the mark, and lone or reversed
// surrogates wherever they stand (after a long ASCII run too).
std::vector<HostString> UnconvertibleTexts()
{
    HostString longRun(300, u'a');
    longRun += HostChar(0xDBFF);
    return {
        {kMark},
        {u'k', HostChar(0xD800)},
        {HostChar(0xDC00), u'k'},
        {HostChar(0xDE00), HostChar(0xD83D)},
        longRun,
    };
}

// Every operation that takes text sees a text that has no exact narrow form
// as one that converts to nothing, and reports that as its own status.
TEST(TextBridge, UnconvertibleTextGivesEachOperationItsStatus)
{
    for (const HostString& text : UnconvertibleTexts()) {
        SCOPED_TRACE(Hex(U8(text.c_str())));
        const HostChar* m = text.c_str();
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(g->AddClaim(JWTGEN_TEXT("keep"), int32_t{5}), JWT_OK);

        EXPECT_EQ(g->SetSubject(m), JWT_ERR_INVALID);
        EXPECT_EQ(g->SetIssuer(m), JWT_ERR_INVALID);
        EXPECT_EQ(g->SetAudience(m), JWT_ERR_INVALID);
        EXPECT_EQ(g->SetJWTId(m), JWT_ERR_INVALID);
        EXPECT_EQ(g->AddClaim(m, JWT::Boolean::True), JWT_ERR_INVALID);
        EXPECT_EQ(g->AddClaim(m, int32_t{1}), JWT_ERR_INVALID);
        EXPECT_EQ(g->AddClaim(m, JWTGEN_TEXT("value")), JWT_ERR_INVALID);
        EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("name"), m), JWT_ERR_INVALID);
        EXPECT_EQ(g->AddClaim(m), JWT_ERR_EXISTS);

        JWT::Boolean word = static_cast<JWT::Boolean>(0x5A5A);
        int32_t number = 0x5A5A;
        const HostChar* out = JWTGEN_TEXT("untouched");
        EXPECT_EQ(g->GetClaim(m, &word), JWT_ERR_NOT_FOUND);
        EXPECT_EQ(g->GetClaim(m, &number), JWT_ERR_NOT_FOUND);
        EXPECT_EQ(g->GetClaim(m, &out), JWT_ERR_NOT_FOUND);
        EXPECT_EQ(static_cast<int32_t>(word), 0x5A5A);
        EXPECT_EQ(number, 0x5A5A);
        EXPECT_EQ(U8(out), "untouched");

        // A name that converts to nothing names no claim; it must not be
        // taken for "every claim".
        EXPECT_EQ(g->DeleteClaim(m), JWT_OK);
        EXPECT_EQ(ExpectPayloadBytes(g.get()), R"({"keep":5})");

        // The key text is kept exactly; loading it converts it to nothing,
        // for every keyed algorithm, and leaves the token unsigned.
        EXPECT_EQ(g->SetKey(m), JWT_OK);
        const HostChar* key = nullptr;
        ASSERT_EQ(g->GetKey(&key), JWT_OK);
        EXPECT_EQ(HostString(key), text);
        for (int32_t code = JWT::JWT_ALGORITHM_HS256; code <= JWT::JWT_ALGORITHM_ES512; ++code) {
            SCOPED_TRACE(code);
            ASSERT_EQ(g->SetKey(JWTGEN_TEXT("a loaded secret")), JWT_OK);
            ASSERT_EQ(g->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
            ASSERT_EQ(g->SetKey(m), JWT_OK);
            EXPECT_EQ(g->SetAlgorithm(code), JWT_ERR_INVALID);
            int32_t algorithm = -1;
            ASSERT_EQ(g->GetAlgorithm(&algorithm), JWT_OK);
            EXPECT_EQ(algorithm, JWT::JWT_ALGORITHM_NONE);
        }
    }
}

// Keys that differ only in a lone surrogate once both became the key bytes
// of U+FFFD and signed alike; now neither loads.
TEST(TextBridge, KeysDistinctOnlyInALoneSurrogateAreRefused)
{
    const HostString keys[] = {{u'k', HostChar(0xD800)}, {u'k', HostChar(0xDBFF)}, {u'k', HostChar(0xDC00)}};
    for (const HostString& key : keys) {
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(g->SetSubject(JWTGEN_TEXT("s")), JWT_OK);
        ASSERT_EQ(g->SetKey(key.c_str()), JWT_OK);
        EXPECT_EQ(g->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_ERR_INVALID);
        const HostChar* token = nullptr;
        ASSERT_EQ(g->GenerateToken(&token, true), JWT_OK);
        EXPECT_EQ(U8(token).rfind("eyJhbGciOiJub25lIn0.", 0), 0u) << "left unsigned";
    }
}

TEST(TextBridge, KeyTextIsCopiedExactlyWithItsMark)
{
    GeneratorPtr g = NewGenerator();
    const HostString marked{kMark, u'k', HostChar(0xD800), u'y'};
    ASSERT_EQ(g->SetKey(marked.c_str()), JWT_OK);
    const HostChar* key = nullptr;
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(HostString(key), marked);

    // Given back its own text, the slot keeps an equal text.
    ASSERT_EQ(g->SetKey(key), JWT_OK);
    const HostChar* again = nullptr;
    ASSERT_EQ(g->GetKey(&again), JWT_OK);
    EXPECT_EQ(HostString(again), marked);
}

// Coming back, only ASCII is handed out: narrow text with any byte of 0x80
// or above, or empty text, gives JWT_ERR_TEXT and leaves the out-parameter
// alone.
TEST(TextBridge, OnlyAsciiComesBack)
{
    GeneratorPtr g = NewGenerator();
    // Stored through JSON escapes, which reach the claims as UTF-8 under
    // any code page: é, and a pair at the end.
    ASSERT_EQ(g->AddClaim(H(R"({"sub":"\u00e9","iss":"abc\ud83d\ude00"})").c_str()), JWT_OK);
    ASSERT_EQ(g->SetAudience(JWTGEN_TEXT("")), JWT_OK);
    ASSERT_EQ(g->SetJWTId(nullptr), JWT_OK);
    ASSERT_EQ(g->AddClaim(JWTGEN_TEXT("escaped"), JWTGEN_TEXT("x")), JWT_OK);
    ASSERT_EQ(g->AddClaim(H(R"({"escaped":"caf\u00e9","object":{"k":"\u00e9"},"empty":"","del":"\u007f"})").c_str()),
              JWT_OK);

    struct Case {
        const char* what;
        int32_t (*get)(IJWTGenerator*, const HostChar**);
        int32_t status;
        const char* text;
    };
    const Case cases[] = {
        {"two-byte character", [](IJWTGenerator* x, const HostChar** t) { return x->GetSubject(t); }, JWT_ERR_TEXT, nullptr},
        {"four-byte character", [](IJWTGenerator* x, const HostChar** t) { return x->GetIssuer(t); }, JWT_ERR_TEXT, nullptr},
        {"empty text", [](IJWTGenerator* x, const HostChar** t) { return x->GetAudience(t); }, JWT_ERR_TEXT, nullptr},
        {"null text stored", [](IJWTGenerator* x, const HostChar** t) { return x->GetJWTId(t); }, JWT_ERR_TEXT, nullptr},
        {"escape in JSON", [](IJWTGenerator* x, const HostChar** t) { return x->GetClaim(JWTGEN_TEXT("escaped"), t); }, JWT_ERR_TEXT,
         nullptr},
        {"object holding one", [](IJWTGenerator* x, const HostChar** t) { return x->GetClaim(JWTGEN_TEXT("object"), t); },
         JWT_ERR_TEXT, nullptr},
        {"empty claim", [](IJWTGenerator* x, const HostChar** t) { return x->GetClaim(JWTGEN_TEXT("empty"), t); }, JWT_ERR_TEXT,
         nullptr},
        {"highest ASCII byte", [](IJWTGenerator* x, const HostChar** t) { return x->GetClaim(JWTGEN_TEXT("del"), t); }, JWT_OK,
         "\x7F"},
    };
    const HostChar* const sentinel = JWTGEN_TEXT("sentinel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostChar* out = sentinel;
        EXPECT_EQ(c.get(g.get(), &out), c.status);
        if (c.text == nullptr) {
            EXPECT_EQ(out, sentinel);
        } else {
            EXPECT_EQ(U8(out), c.text);
        }
    }

    // The dump holds the claims as they are and so cannot come back; the
    // encoded token is ASCII and can.
    const HostChar* token = sentinel;
    EXPECT_EQ(g->GenerateToken(&token, false), JWT_ERR_TEXT);
    EXPECT_EQ(token, sentinel);
    EXPECT_EQ(g->GenerateToken(&token, true), JWT_OK);
    EXPECT_NE(token, sentinel);
}

// ASCII comes back one code unit for each byte, for every length.
TEST(TextBridge, AsciiComesBackUnitForUnit)
{
    std::string every;
    for (int c = 1; c < 0x80; ++c)
        every += static_cast<char>(c);
    const std::string texts[] = {"a", "ab", every, std::string(100000, 'z')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(g->AddClaim(JWTGEN_TEXT("t"), H(text).c_str()), JWT_OK);
        const HostChar* out = nullptr;
        ASSERT_EQ(g->GetClaim(JWTGEN_TEXT("t"), &out), JWT_OK);
        const HostString back(out);
        ASSERT_EQ(back.size(), text.size());
        for (size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(back[i], static_cast<HostChar>(text[i])) << "at " << i;
    }
}

// An address handed out stays valid, showing the same text, through any
// number of failed hand-outs; the next successful one takes its place.
TEST(TextBridge, ResultBufferLivesUntilTheNextSuccessfulHandOut)
{
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(g->SetSubject(JWTGEN_TEXT("alice")), JWT_OK);
    ASSERT_EQ(g->AddClaim(H(R"({"iss":"\u00e9"})").c_str()), JWT_OK);  // under any code page
    ASSERT_EQ(g->SetAudience(JWTGEN_TEXT("")), JWT_OK);
    ASSERT_EQ(g->SetJWTId(JWTGEN_TEXT("id-7")), JWT_OK);
    ASSERT_EQ(g->SetExpiration(5), JWT_OK);
    ASSERT_EQ(g->SetKey(JWTGEN_TEXT("the key")), JWT_OK);

    const HostChar* first = nullptr;
    ASSERT_EQ(g->GetSubject(&first), JWT_OK);
    ASSERT_EQ(U8(first), "alice");

    const HostChar* key = nullptr;
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_NE(key, first);

    // Failed hand-outs of every kind: not ASCII, empty, absent, wrong kind,
    // and a dump that cannot come back.
    const HostChar* out = nullptr;
    EXPECT_EQ(g->GetIssuer(&out), JWT_ERR_TEXT);
    EXPECT_EQ(g->GetAudience(&out), JWT_ERR_TEXT);
    EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("absent"), &out), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("exp"), &out), JWT::JWT_ERR_WRONG_KIND);
    EXPECT_EQ(g->GenerateToken(&out, false), JWT_ERR_TEXT);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(U8(first), "alice");

    // Operations that hand nothing out leave it too.
    EXPECT_EQ(g->SetNotBefore(1), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("more"), JWTGEN_TEXT("text")), JWT_OK);
    EXPECT_EQ(g->SetKey(JWTGEN_TEXT("another key")), JWT_OK);
    EXPECT_EQ(U8(first), "alice");

    const HostChar* second = nullptr;
    ASSERT_EQ(g->GetJWTId(&second), JWT_OK);
    EXPECT_EQ(U8(second), "id-7");
    // The key text is no hand-out through the result buffer.
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(U8(key), "another key");
    EXPECT_EQ(U8(second), "id-7");

    // A token is handed out through the same buffer.
    const HostChar* token = nullptr;
    ASSERT_EQ(g->GenerateToken(&token, true), JWT_OK);
    EXPECT_EQ(U8(token).rfind("eyJhbGciOiJub25lIn0.", 0), 0u);
    ASSERT_EQ(g->GetSubject(&out), JWT_OK);
    EXPECT_EQ(U8(out), "alice");
}

// Null is accepted wherever text comes in: as empty text, which each
// operation then treats as it treats "".
TEST(TextBridge, NullTextIsAcceptedEverywhere)
{
    struct Case {
        const char* what;
        int32_t (*call)(IJWTGenerator*, const HostChar*);
        int32_t status;
        const char* payload;  // the claims afterwards
    };
    const Case cases[] = {
        {"SetSubject", [](IJWTGenerator* x, const HostChar* t) { return x->SetSubject(t); }, JWT_OK,
         R"({"keep":1,"sub":""})"},
        {"SetIssuer", [](IJWTGenerator* x, const HostChar* t) { return x->SetIssuer(t); }, JWT_OK,
         R"({"iss":"","keep":1})"},
        {"SetAudience", [](IJWTGenerator* x, const HostChar* t) { return x->SetAudience(t); }, JWT_OK,
         R"({"aud":"","keep":1})"},
        {"SetJWTId", [](IJWTGenerator* x, const HostChar* t) { return x->SetJWTId(t); }, JWT_OK,
         R"({"jti":"","keep":1})"},
        {"AddClaim name, boolean", [](IJWTGenerator* x, const HostChar* t) { return x->AddClaim(t, JWT::Boolean::True); },
         JWT_ERR_INVALID, R"({"keep":1})"},
        {"AddClaim name, integer", [](IJWTGenerator* x, const HostChar* t) { return x->AddClaim(t, int32_t{3}); },
         JWT_ERR_INVALID, R"({"keep":1})"},
        {"AddClaim name, text", [](IJWTGenerator* x, const HostChar* t) { return x->AddClaim(t, JWTGEN_TEXT("v")); },
         JWT_ERR_INVALID, R"({"keep":1})"},
        {"AddClaim text value", [](IJWTGenerator* x, const HostChar* t) { return x->AddClaim(JWTGEN_TEXT("v"), t); }, JWT_OK,
         R"({"keep":1,"v":""})"},
        {"AddClaim JSON", [](IJWTGenerator* x, const HostChar* t) { return x->AddClaim(t); }, JWT_ERR_EXISTS,
         R"({"keep":1})"},
        {"GetClaim boolean",
         [](IJWTGenerator* x, const HostChar* t) {
             JWT::Boolean b = JWT::Boolean::False;
             return x->GetClaim(t, &b);
         },
         JWT_ERR_NOT_FOUND, R"({"keep":1})"},
        {"GetClaim integer",
         [](IJWTGenerator* x, const HostChar* t) {
             int32_t n = 0;
             return x->GetClaim(t, &n);
         },
         JWT_ERR_NOT_FOUND, R"({"keep":1})"},
        {"GetClaim text",
         [](IJWTGenerator* x, const HostChar* t) {
             const HostChar* s = nullptr;
             return x->GetClaim(t, &s);
         },
         JWT_ERR_NOT_FOUND, R"({"keep":1})"},
        {"DeleteClaim", [](IJWTGenerator* x, const HostChar* t) { return x->DeleteClaim(t); }, JWT_OK, "{}"},
        {"SetKey", [](IJWTGenerator* x, const HostChar* t) { return x->SetKey(t); }, JWT_OK, R"({"keep":1})"},
    };
    for (const Case& c : cases) {
        for (const HostChar* text : {static_cast<const HostChar*>(nullptr), JWTGEN_TEXT("")}) {
            SCOPED_TRACE(std::string(c.what) + (text == nullptr ? " with null" : " with empty"));
            GeneratorPtr g = NewGenerator();
            ASSERT_EQ(g->AddClaim(JWTGEN_TEXT("keep"), int32_t{1}), JWT_OK);
            EXPECT_EQ(c.call(g.get(), text), c.status);
            EXPECT_EQ(ExpectPayloadBytes(g.get()), c.payload);
        }
    }
}

} // namespace
} // namespace jwtgen_test
