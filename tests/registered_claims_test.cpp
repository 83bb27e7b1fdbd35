// The seven registered claims through their setters and getters: what a
// setter may overwrite, what a getter hands out for each kind a claim can
// hold, 64-bit integers read as their low 32 bits, and out-parameters left
// alone on every failure.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "support/testutil.h"

namespace jwtgen_test {
namespace {

typedef int32_t (JWTGEN_CALL IJWTGenerator::*TextSetter)(const HostChar*);
typedef int32_t (JWTGEN_CALL IJWTGenerator::*TextGetter)(const HostChar**);
typedef int32_t (JWTGEN_CALL IJWTGenerator::*IntegerSetter)(int32_t);
typedef int32_t (JWTGEN_CALL IJWTGenerator::*IntegerGetter)(int32_t*);

struct TextClaim {
    const char* name;
    TextSetter set;
    TextGetter get;
};

struct IntegerClaim {
    const char* name;
    IntegerSetter set;
    IntegerGetter get;
};

const TextClaim kTextClaims[] = {
    {"sub", &IJWTGenerator::SetSubject, &IJWTGenerator::GetSubject},
    {"iss", &IJWTGenerator::SetIssuer, &IJWTGenerator::GetIssuer},
    {"aud", &IJWTGenerator::SetAudience, &IJWTGenerator::GetAudience},
    {"jti", &IJWTGenerator::SetJWTId, &IJWTGenerator::GetJWTId},
};

const IntegerClaim kIntegerClaims[] = {
    {"exp", &IJWTGenerator::SetExpiration, &IJWTGenerator::GetExpiration},
    {"nbf", &IJWTGenerator::SetNotBefore, &IJWTGenerator::GetNotBefore},
    {"iat", &IJWTGenerator::SetIssuedAt, &IJWTGenerator::GetIssuedAt},
};

// {"name":value}
std::string Member(const char* name, const std::string& json) { return std::string("{\"") + name + "\":" + json + "}"; }

const HostChar* const kSentinelText = JWTGEN_TEXT("sentinel");

// Kinds other than a string, as the JSON variant of AddClaim brings them
// in, in the text the dump shows for them.
const char* const kNotStrings[] = {"5", "-1", "4294967296", "1.5", "true", "false", "null", "[1,\"a\"]", "[]",
                                   "{\"k\":\"v\"}", "{}"};
// Kinds other than an integer.
const char* const kNotIntegers[] = {"\"s\"", "\"\"", "\"-1\"", "1.5", "-1.0", "0.0", "true", "false", "null",
                                    "[-1]", "[]", "{\"k\":-1}", "{}"};

class TextClaims : public ::testing::TestWithParam<TextClaim> {
protected:
    GeneratorPtr m_owner = NewGenerator();
    IJWTGenerator* g = m_owner.get();
    const TextClaim& c = GetParam();

    int32_t Set(const HostChar* value) { return (g->*c.set)(value); }
    int32_t Get(const HostChar** value) { return (g->*c.get)(value); }
    // Get, expecting a failure that leaves the out-parameter alone.
    void ExpectGetFails(int32_t status)
    {
        const HostChar* out = kSentinelText;
        EXPECT_EQ(Get(&out), status);
        EXPECT_EQ(out, kSentinelText);
    }
    std::string GetText()
    {
        const HostChar* out = nullptr;
        EXPECT_EQ(Get(&out), JWT_OK);
        return U8(out);
    }
};

TEST_P(TextClaims, AbsentClaimIsNotFound)
{
    ExpectGetFails(JWT_ERR_NOT_FOUND);
    EXPECT_EQ(ExpectClaims(g), "{}");
}

TEST_P(TextClaims, FirstValueStays)
{
    EXPECT_EQ(Set(JWTGEN_TEXT("one")), JWT_OK);
    EXPECT_EQ(GetText(), "one");
    EXPECT_EQ(Set(JWTGEN_TEXT("two")), JWT_ERR_EXISTS);
    EXPECT_EQ(Set(JWTGEN_TEXT("one")), JWT_ERR_EXISTS);
    EXPECT_EQ(GetText(), "one");
    EXPECT_EQ(ExpectClaims(g), Member(c.name, "\"one\""));
}

TEST_P(TextClaims, NullOrEmptyStoresTheEmptyString)
{
    for (const HostChar* empty : {static_cast<const HostChar*>(nullptr), JWTGEN_TEXT("")}) {
        SCOPED_TRACE(empty == nullptr ? "null" : "empty");
        GeneratorPtr fresh = NewGenerator();
        g = fresh.get();
        EXPECT_EQ(Set(empty), JWT_OK);
        EXPECT_EQ(ExpectClaims(g), Member(c.name, "\"\""));
        EXPECT_EQ(Set(JWTGEN_TEXT("later")), JWT_ERR_EXISTS);
        EXPECT_EQ(Set(empty), JWT_ERR_EXISTS);
        // Present, but the empty string cannot be handed out.
        ExpectGetFails(JWT_ERR_TEXT);
        EXPECT_EQ(ExpectClaims(g), Member(c.name, "\"\""));
    }
}

TEST_P(TextClaims, TextThatConvertsToNothingIsRefused)
{
    for (const HostChar mark : {HostChar(0xFEFF), HostChar(0xFFFE)}) {
        const HostChar text[] = {mark, 0};
        EXPECT_EQ(Set(text), JWT_ERR_INVALID);
        ExpectGetFails(JWT_ERR_NOT_FOUND);
    }
    EXPECT_EQ(ExpectClaims(g), "{}");
}

// A claim of another kind is not handed out, and the text setter replaces it.
TEST_P(TextClaims, OtherKindsAreWrongKindAndReplacedBySetter)
{
    for (const char* value : kNotStrings) {
        SCOPED_TRACE(value);
        GeneratorPtr fresh = NewGenerator();
        g = fresh.get();
        ASSERT_EQ(g->AddClaim(H(Member(c.name, value)).c_str()), JWT_OK);
        ExpectGetFails(JWT_ERR_WRONG_KIND);
        EXPECT_EQ(ExpectClaims(g), Member(c.name, value));

        EXPECT_EQ(Set(JWTGEN_TEXT("text")), JWT_OK);
        EXPECT_EQ(GetText(), "text");
        EXPECT_EQ(ExpectClaims(g), Member(c.name, "\"text\""));
    }
}

TEST_P(TextClaims, SetterWorksAgainAfterDelete)
{
    ASSERT_EQ(Set(JWTGEN_TEXT("first")), JWT_OK);
    ASSERT_EQ(g->DeleteClaim(H(c.name).c_str()), JWT_OK);
    ExpectGetFails(JWT_ERR_NOT_FOUND);
    EXPECT_EQ(Set(JWTGEN_TEXT("second")), JWT_OK);
    EXPECT_EQ(GetText(), "second");

    // Emptying the whole set frees it as well.
    ASSERT_EQ(g->DeleteClaim(nullptr), JWT_OK);
    ExpectGetFails(JWT_ERR_NOT_FOUND);
    EXPECT_EQ(Set(JWTGEN_TEXT("third")), JWT_OK);
    EXPECT_EQ(GetText(), "third");
}

// The registered claim is an ordinary member of the claim set.
TEST_P(TextClaims, IsAnOrdinaryClaim)
{
    ASSERT_EQ(g->AddClaim(H(c.name).c_str(), JWTGEN_TEXT("from AddClaim")), JWT_OK);
    EXPECT_EQ(GetText(), "from AddClaim");
    EXPECT_EQ(Set(JWTGEN_TEXT("other")), JWT_ERR_EXISTS);

    GeneratorPtr fresh = NewGenerator();
    g = fresh.get();
    ASSERT_EQ(Set(JWTGEN_TEXT("from setter")), JWT_OK);
    const HostChar* out = nullptr;
    ASSERT_EQ(g->GetClaim(H(c.name).c_str(), &out), JWT_OK);
    EXPECT_EQ(U8(out), "from setter");
    EXPECT_EQ(g->AddClaim(H(c.name).c_str(), JWTGEN_TEXT("other")), JWT_ERR_EXISTS);
}

// A null out-pointer is refused whether or not the claim is there, and the
// text handed out before stays.
TEST_P(TextClaims, NullOutPointerIsInvalid)
{
    EXPECT_EQ(Get(nullptr), JWT_ERR_INVALID);
    ASSERT_EQ(Set(JWTGEN_TEXT("value")), JWT_OK);
    const HostChar* earlier = nullptr;
    ASSERT_EQ(Get(&earlier), JWT_OK);
    EXPECT_EQ(Get(nullptr), JWT_ERR_INVALID);
    EXPECT_EQ(U8(earlier), "value");
    EXPECT_EQ(ExpectClaims(g), Member(c.name, "\"value\""));
}

class IntegerClaims : public ::testing::TestWithParam<IntegerClaim> {
protected:
    GeneratorPtr m_owner = NewGenerator();
    IJWTGenerator* g = m_owner.get();
    const IntegerClaim& c = GetParam();

    int32_t Set(int32_t value) { return (g->*c.set)(value); }
    int32_t Get(int32_t* value) { return (g->*c.get)(value); }
    void ExpectGetFails(int32_t status)
    {
        int32_t out = kUntouchedWord;
        EXPECT_EQ(Get(&out), status);
        EXPECT_EQ(out, kUntouchedWord);
    }
    int32_t GetValue()
    {
        int32_t out = kUntouchedWord;
        EXPECT_EQ(Get(&out), JWT_OK);
        return out;
    }
};

TEST_P(IntegerClaims, AbsentClaimIsNotFound)
{
    ExpectGetFails(JWT_ERR_NOT_FOUND);
    EXPECT_EQ(ExpectClaims(g), "{}");
}

TEST_P(IntegerClaims, FirstValueStays)
{
    EXPECT_EQ(Set(100), JWT_OK);
    EXPECT_EQ(Set(200), JWT_ERR_EXISTS);
    EXPECT_EQ(Set(100), JWT_ERR_EXISTS);
    EXPECT_EQ(GetValue(), 100);
    EXPECT_EQ(ExpectClaims(g), Member(c.name, "100"));
}

// A stored -1 counts as absent, so the setter replaces it, with the new
// value widened with its sign like any other.
TEST_P(IntegerClaims, MinusOneIsReplaced)
{
    for (const int32_t value : {200, -200, INT32_MIN, -1}) {
        SCOPED_TRACE(value);
        GeneratorPtr fresh = NewGenerator();
        g = fresh.get();
        EXPECT_EQ(Set(-1), JWT_OK);
        EXPECT_EQ(GetValue(), -1);
        EXPECT_EQ(Set(value), JWT_OK);
        EXPECT_EQ(GetValue(), value);
        EXPECT_EQ(ExpectClaims(g), Member(c.name, std::to_string(value)));
        EXPECT_EQ(Set(300), value == -1 ? JWT_OK : JWT_ERR_EXISTS);
    }
}

// Values are stored unchanged, widened with their sign; no range or clock.
TEST_P(IntegerClaims, ValuesAreStoredUnchanged)
{
    const int32_t values[] = {0, 1, -2, 1700000000, INT32_MAX, INT32_MIN};
    for (const int32_t value : values) {
        SCOPED_TRACE(value);
        GeneratorPtr fresh = NewGenerator();
        g = fresh.get();
        EXPECT_EQ(Set(value), JWT_OK);
        EXPECT_EQ(GetValue(), value);
        EXPECT_EQ(ExpectClaims(g), Member(c.name, std::to_string(value)));
    }
}

// Integers of 64 bits, brought in as JSON: the getter hands out the low 32
// bits, and the setter replaces exactly those whose low 32 bits are all
// ones.
TEST_P(IntegerClaims, WideIntegersReadAsLow32Bits)
{
    struct Case {
        const char* stored;
        int32_t read;
        bool replaced;
    };
    const Case cases[] = {
        {"4294967295", -1, true},                    // 2^32 - 1
        {"4294967296", 0, false},                    // 2^32
        {"4294967301", 5, false},                    // 2^32 + 5
        {"2147483648", INT32_MIN, false},            // 2^31
        {"-2147483649", INT32_MAX, false},           // -2^31 - 1
        {"-4294967297", -1, true},                   // -(2^32 + 1)
        {"8589934591", -1, true},                    // 2^33 - 1
        {"-4294967296", 0, false},                   // -2^32
        {"9223372036854775807", -1, true},           // 2^63 - 1
        {"-9223372036854775808", 0, false},          // -2^63
        {"-9223372036854775807", 1, false},          // -2^63 + 1
    };
    for (const Case& w : cases) {
        SCOPED_TRACE(w.stored);
        GeneratorPtr fresh = NewGenerator();
        g = fresh.get();
        ASSERT_EQ(g->AddClaim(H(Member(c.name, w.stored)).c_str()), JWT_OK);
        EXPECT_EQ(GetValue(), w.read);
        int32_t viaGetClaim = kUntouchedWord;
        EXPECT_EQ(g->GetClaim(H(c.name).c_str(), &viaGetClaim), JWT_OK);
        EXPECT_EQ(viaGetClaim, w.read);

        if (w.replaced) {
            EXPECT_EQ(Set(200), JWT_OK);
            EXPECT_EQ(GetValue(), 200);
            EXPECT_EQ(ExpectClaims(g), Member(c.name, "200"));
        } else {
            EXPECT_EQ(Set(200), JWT_ERR_EXISTS);
            EXPECT_EQ(GetValue(), w.read);
            EXPECT_EQ(ExpectClaims(g), Member(c.name, w.stored));
        }
    }
}

// A present claim of any other kind reads as 0, not -1, so it refuses the
// setter; the getter does not hand it out.
TEST_P(IntegerClaims, OtherKindsAreWrongKindAndRefuseSetter)
{
    for (const char* value : kNotIntegers) {
        SCOPED_TRACE(value);
        GeneratorPtr fresh = NewGenerator();
        g = fresh.get();
        ASSERT_EQ(g->AddClaim(H(Member(c.name, value)).c_str()), JWT_OK);
        ExpectGetFails(JWT_ERR_WRONG_KIND);
        EXPECT_EQ(Set(200), JWT_ERR_EXISTS);
        EXPECT_EQ(Set(-1), JWT_ERR_EXISTS);
        ExpectGetFails(JWT_ERR_WRONG_KIND);
        EXPECT_EQ(ExpectClaims(g), Member(c.name, value));
    }
}

TEST_P(IntegerClaims, SetterWorksAgainAfterDelete)
{
    ASSERT_EQ(Set(1), JWT_OK);
    ASSERT_EQ(g->DeleteClaim(H(c.name).c_str()), JWT_OK);
    ExpectGetFails(JWT_ERR_NOT_FOUND);
    EXPECT_EQ(Set(2), JWT_OK);
    EXPECT_EQ(GetValue(), 2);

    ASSERT_EQ(g->DeleteClaim(JWTGEN_TEXT("")), JWT_OK);
    ExpectGetFails(JWT_ERR_NOT_FOUND);
    EXPECT_EQ(Set(3), JWT_OK);
    EXPECT_EQ(GetValue(), 3);
}

TEST_P(IntegerClaims, IsAnOrdinaryClaim)
{
    ASSERT_EQ(g->AddClaim(H(c.name).c_str(), int32_t{42}), JWT_OK);
    EXPECT_EQ(GetValue(), 42);
    EXPECT_EQ(Set(43), JWT_ERR_EXISTS);

    // A string under the name: the getter refuses it, and so does the setter.
    GeneratorPtr fresh = NewGenerator();
    g = fresh.get();
    ASSERT_EQ(g->AddClaim(H(c.name).c_str(), JWTGEN_TEXT("soon")), JWT_OK);
    ExpectGetFails(JWT_ERR_WRONG_KIND);
    EXPECT_EQ(Set(7), JWT_ERR_EXISTS);
    EXPECT_EQ(ExpectClaims(g), Member(c.name, "\"soon\""));
}

TEST_P(IntegerClaims, NullOutPointerIsInvalid)
{
    EXPECT_EQ(Get(nullptr), JWT_ERR_INVALID);
    ASSERT_EQ(Set(9), JWT_OK);
    EXPECT_EQ(Get(nullptr), JWT_ERR_INVALID);
    EXPECT_EQ(GetValue(), 9);
}

// The registered claims keep to their own names: each setter stores under
// its name only, and each getter reads only its own.
TEST(RegisteredClaims, EachOperationUsesItsOwnName)
{
    GeneratorPtr owner = NewGenerator();
    IJWTGenerator* g = owner.get();
    for (const TextClaim& t : kTextClaims)
        ASSERT_EQ((g->*t.set)(H(std::string("v-") + t.name).c_str()), JWT_OK) << t.name;
    int32_t next = 11;
    for (const IntegerClaim& i : kIntegerClaims)
        ASSERT_EQ((g->*i.set)(next++), JWT_OK) << i.name;
    EXPECT_EQ(ExpectClaims(g),
              R"({"aud":"v-aud","exp":11,"iat":13,"iss":"v-iss","jti":"v-jti","nbf":12,"sub":"v-sub"})");

    for (const TextClaim& t : kTextClaims) {
        const HostChar* out = nullptr;
        ASSERT_EQ((g->*t.get)(&out), JWT_OK) << t.name;
        EXPECT_EQ(U8(out), std::string("v-") + t.name);
    }
    next = 11;
    for (const IntegerClaim& i : kIntegerClaims) {
        int32_t out = 0;
        ASSERT_EQ((g->*i.get)(&out), JWT_OK) << i.name;
        EXPECT_EQ(out, next++) << i.name;
    }
}

std::string TextClaimName(const ::testing::TestParamInfo<TextClaim>& info) { return info.param.name; }
std::string IntegerClaimName(const ::testing::TestParamInfo<IntegerClaim>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Registered, TextClaims, ::testing::ValuesIn(kTextClaims), TextClaimName);
INSTANTIATE_TEST_SUITE_P(Registered, IntegerClaims, ::testing::ValuesIn(kIntegerClaims), IntegerClaimName);

} // namespace
} // namespace jwtgen_test
