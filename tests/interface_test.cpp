// The binary interface as a host in another language sees it: the table of
// operations reached slot by slot with raw argument words, 32-bit boolean
// words, on 64-bit targets the words' 64-bit slots, the C++ conveniences,
// and the independence of generators.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "support/testutil.h"

namespace jwtgen_test {
namespace {

const char kNoneHeader[] = R"({"alg":"none"})";

// The dump of a generator holding the given claims text and no key.
std::string Unsigned(const std::string& claims) { return kNoneHeader + std::string(".") + claims; }

std::string GetTextSlot(IJWTGenerator* generator, int slot)
{
    const HostChar* text = nullptr;
    EXPECT_EQ(CallSlot(generator, slot, &text), JWT_OK) << "slot " << slot;
    return U8(text);
}

int32_t GetIntegerSlot(IJWTGenerator* generator, int slot)
{
    int32_t value = 0x5A5A5A5A;
    EXPECT_EQ(CallSlot(generator, slot, &value), JWT_OK) << "slot " << slot;
    return value;
}

// Every slot from 0 to 27 reached through the raw table. Each setter gets a
// value no other claim has, so a call that lands in the wrong slot shows up
// as a wrong claim, a wrong value or a wrong kind.
TEST(Interface, EverySlotReachesItsOperation)
{
    GeneratorPtr owner = NewGenerator();
    ASSERT_NE(owner, nullptr);
    IJWTGenerator* g = owner.get();

    EXPECT_EQ(CallSlot(g, kSetSubject, H("s0").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetIssuer, H("i2").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetAudience, H("a4").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetExpiration, int32_t{6}), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetNotBefore, int32_t{8}), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetIssuedAt, int32_t{10}), JWT_OK);
    EXPECT_EQ(CallSlot(g, kSetJWTId, H("j12").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kAddBoolean, H("b14").c_str(), int32_t{1}), JWT_OK);
    EXPECT_EQ(CallSlot(g, kAddInteger, H("n15").c_str(), int32_t{1}), JWT_OK);
    EXPECT_EQ(CallSlot(g, kAddText, H("t16").c_str(), H("v16").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kAddJson, H(R"({"o17":{"k":17}})").c_str()), JWT_OK);

    EXPECT_EQ(ExpectDump(g), Unsigned(R"({"aud":"a4","b14":true,"exp":6,"iat":10,"iss":"i2","jti":"j12",)"
                                R"("n15":1,"nbf":8,"o17":{"k":17},"sub":"s0","t16":"v16"})"));

    EXPECT_EQ(GetTextSlot(g, kGetSubject), "s0");
    EXPECT_EQ(GetTextSlot(g, kGetIssuer), "i2");
    EXPECT_EQ(GetTextSlot(g, kGetAudience), "a4");
    EXPECT_EQ(GetIntegerSlot(g, kGetExpiration), 6);
    EXPECT_EQ(GetIntegerSlot(g, kGetNotBefore), 8);
    EXPECT_EQ(GetIntegerSlot(g, kGetIssuedAt), 10);
    EXPECT_EQ(GetTextSlot(g, kGetJWTId), "j12");

    int32_t word = 0x5A5A5A5A;
    EXPECT_EQ(CallSlot(g, kGetBoolean, H("b14").c_str(), &word), JWT_OK);
    EXPECT_EQ(word, 1);
    int32_t number = 0x5A5A5A5A;
    EXPECT_EQ(CallSlot(g, kGetInteger, H("n15").c_str(), &number), JWT_OK);
    EXPECT_EQ(number, 1);
    const HostChar* text = nullptr;
    EXPECT_EQ(CallSlot(g, kGetText, H("t16").c_str(), &text), JWT_OK);
    EXPECT_EQ(U8(text), "v16");
    EXPECT_EQ(CallSlot(g, kGetText, H("o17").c_str(), &text), JWT_OK);
    EXPECT_EQ(U8(text), R"({"k":17})");

    EXPECT_EQ(CallSlot(g, kDeleteClaim, H("t16").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g, kGetText, H("t16").c_str(), &text), JWT_ERR_NOT_FOUND);

    EXPECT_EQ(CallSlot(g, kSetKey, H("k23").c_str()), JWT_OK);
    EXPECT_EQ(GetTextSlot(g, kGetKey), "k23");
    EXPECT_EQ(CallSlot(g, kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS384}), JWT_OK);
    EXPECT_EQ(GetIntegerSlot(g, kGetAlgorithm), JWT::JWT_ALGORITHM_HS384);

    const HostChar* token = nullptr;
    EXPECT_EQ(CallSlot(g, kGenerateToken, &token, int32_t{0}), JWT_OK);
    EXPECT_EQ(U8(token).rfind(R"({"typ":"JWT","alg":"HS384"}.)", 0), 0u) << U8(token);

    EXPECT_EQ(CallSlot(owner.release(), kDestroy), JWT_OK);
}

// Slot 14 takes a boolean, slot 15 an integer: the same word 1 gives two
// different claims.
TEST(Interface, BooleanAndIntegerSlotsStoreDifferentKinds)
{
    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(CallSlot(g.get(), kAddBoolean, H("flag").c_str(), int32_t{1}), JWT_OK);
    EXPECT_EQ(CallSlot(g.get(), kAddInteger, H("count").c_str(), int32_t{1}), JWT_OK);
    EXPECT_EQ(ExpectDump(g.get()), Unsigned(R"({"count":1,"flag":true})"));

    int32_t word = 0x5A5A5A5A;
    EXPECT_EQ(CallSlot(g.get(), kGetBoolean, H("count").c_str(), &word), JWT::JWT_ERR_WRONG_KIND);
    EXPECT_EQ(word, 0x5A5A5A5A);
    EXPECT_EQ(CallSlot(g.get(), kGetInteger, H("flag").c_str(), &word), JWT::JWT_ERR_WRONG_KIND);
    EXPECT_EQ(word, 0x5A5A5A5A);
}

// A boolean is a whole 32-bit word: any bit set anywhere in it is true. A
// host that passes 256 must not see false because only a low byte was read.
TEST(Interface, BooleanWordsAreTrueWhenAnyBitIsSet)
{
    struct Case {
        int32_t word;
        bool stored;
    };
    const Case cases[] = {
        {1, true},          {2, true},         {-1, true},  {256, true},
        {0x10000, true},    {INT32_MIN, true}, {0x7FFFFFFF, true}, {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("word " + std::to_string(c.word));
        GeneratorPtr g = NewGenerator();
        EXPECT_EQ(CallSlot(g.get(), kAddBoolean, H("b").c_str(), c.word), JWT_OK);
        EXPECT_EQ(ExpectDump(g.get()), Unsigned(c.stored ? R"({"b":true})" : R"({"b":false})"));

        // Read back into words full of other bits: exactly 1 or 0 arrives.
        for (const int32_t garbage : {int32_t{0x5A5A5A5A}, int32_t{-1}, int32_t{0x100}, int32_t{0}}) {
            int32_t word = garbage;
            EXPECT_EQ(CallSlot(g.get(), kGetBoolean, H("b").c_str(), &word), JWT_OK);
            EXPECT_EQ(word, c.stored ? 1 : 0) << "word held " << garbage;
        }
    }
}

#if UINTPTR_MAX > 0xFFFFFFFFu
// On a 64-bit target a word travels in a 64-bit register or stack slot,
// whose upper half the caller need not clear (neither the x64 nor the
// System V convention asks it to): only the low 32 bits are the word.
TEST(Interface, UpperHalfOfAWordsSlotIsNotPartOfIt)
{
    const int64_t kHigh = int64_t{0x12345678} << 32;
    struct BooleanCase {
        int64_t slot;
        bool stored;
    };
    const BooleanCase booleans[] = {{kHigh, false}, {-kHigh, false}, {kHigh | 1, true}, {INT64_MIN, false}};
    for (const BooleanCase& c : booleans) {
        SCOPED_TRACE("boolean slot " + std::to_string(c.slot));
        GeneratorPtr g = NewGenerator();
        EXPECT_EQ(CallSlot(g.get(), kAddBoolean, H("b").c_str(), c.slot), JWT_OK);
        EXPECT_EQ(ExpectDump(g.get()), Unsigned(c.stored ? R"({"b":true})" : R"({"b":false})"));
    }

    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(CallSlot(g.get(), kAddInteger, H("n").c_str(), kHigh | 0xFFFFFFF9u), JWT_OK);
    EXPECT_EQ(CallSlot(g.get(), kSetExpiration, kHigh | 1700003600), JWT_OK);
    int32_t value = 0;
    EXPECT_EQ(g->GetClaim(H("n").c_str(), &value), JWT_OK);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(g->GetExpiration(&value), JWT_OK);
    EXPECT_EQ(value, 1700003600);
    const HostChar* token = nullptr;
    EXPECT_EQ(CallSlot(g.get(), kGenerateToken, &token, kHigh), JWT_OK);
    EXPECT_EQ(U8(token), Unsigned(R"({"exp":1700003600,"n":-7})")) << "a flag word of 0 asks for the dump";
}
#endif

// The flag of GenerateToken is a boolean word too: 0 asks for the readable
// dump, every other value for the encoded token.
TEST(Interface, GenerateTokenFlagWord)
{
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(g->SetSubject(H("x").c_str()), JWT_OK);
    const std::string dump = Unsigned(R"({"sub":"x"})");
    // base64url of {"alg":"none"} and of {"sub":"x"}; the algorithm none
    // leaves the signature empty.
    const std::string encoded = "eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.";

    struct Case {
        int32_t flag;
        const std::string* expected;
    };
    const Case cases[] = {{0, &dump}, {1, &encoded}, {2, &encoded}, {-1, &encoded}, {256, &encoded}, {INT32_MIN, &encoded}};
    for (const Case& c : cases) {
        SCOPED_TRACE("flag " + std::to_string(c.flag));
        const HostChar* token = nullptr;
        EXPECT_EQ(CallSlot(g.get(), kGenerateToken, &token, c.flag), JWT_OK);
        EXPECT_EQ(U8(token), *c.expected);
    }
}

// The C++ conveniences in the header keep a C++ bool out of the integer
// slot, while an int32_t still reaches it.
TEST(Interface, CppBoolReachesTheBooleanSlot)
{
    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("admin"), true), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("guest"), false), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("level"), int32_t{1}), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("name"), JWTGEN_TEXT("n")), JWT_OK);
    EXPECT_EQ(ExpectDump(g.get()), Unsigned(R"({"admin":true,"guest":false,"level":1,"name":"n"})"));

    bool admin = false;
    bool guest = true;
    EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("admin"), &admin), JWT_OK);
    EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("guest"), &guest), JWT_OK);
    EXPECT_TRUE(admin);
    EXPECT_FALSE(guest);

    bool untouched = true;
    EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("level"), &untouched), JWT::JWT_ERR_WRONG_KIND);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("absent"), &untouched), JWT_ERR_NOT_FOUND);
    EXPECT_TRUE(untouched);

    const HostChar* dump = nullptr;
    const HostChar* token = nullptr;
    EXPECT_EQ(g->GenerateToken(&dump, false), JWT_OK);
    EXPECT_EQ(U8(dump).rfind(kNoneHeader, 0), 0u);
    EXPECT_EQ(g->GenerateToken(&token, true), JWT_OK);
    EXPECT_EQ(U8(token).rfind("eyJhbGciOiJub25lIn0.", 0), 0u);
}

// A failure status of the implementation reaches the host unchanged
// through the table.
TEST(Interface, FailureStatusesReachTheHostUnchanged)
{
    GeneratorPtr g = NewGenerator();
    const HostChar* text = nullptr;
    EXPECT_EQ(CallSlot(g.get(), kGetSubject, &text), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(CallSlot(g.get(), kSetSubject, H("a").c_str()), JWT_OK);
    EXPECT_EQ(CallSlot(g.get(), kSetSubject, H("b").c_str()), JWT_ERR_EXISTS);
    EXPECT_EQ(CallSlot(g.get(), kSetSubject, H("c").c_str()), JWT_ERR_EXISTS);
    EXPECT_EQ(CallSlot(g.get(), kSetAlgorithm, int32_t{JWT::JWT_ALGORITHM_HS256}), JWT::JWT_ERR_NO_KEY);
    EXPECT_EQ(CallSlot(g.get(), kAddJson, H("[1]").c_str()), JWT_ERR_EXISTS);
    EXPECT_EQ(text, nullptr);
}

TEST(Interface, FactoryHandsOutDistinctIndependentGenerators)
{
    GeneratorPtr first = NewGenerator();
    IJWTGenerator* second = Module::Get().factory()();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second);

    EXPECT_EQ(first->SetSubject(H("one").c_str()), JWT_OK);
    EXPECT_EQ(first->AddClaim(JWTGEN_TEXT("only_first"), int32_t{1}), JWT_OK);
    EXPECT_EQ(second->SetSubject(H("two").c_str()), JWT_OK);
    EXPECT_EQ(first->SetKey(H("key-one").c_str()), JWT_OK);

    int32_t value = 77;
    EXPECT_EQ(second->GetClaim(JWTGEN_TEXT("only_first"), &value), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(value, 77);
    const HostChar* key = reinterpret_cast<const HostChar*>(&value);
    EXPECT_EQ(second->GetKey(&key), JWT_OK);
    EXPECT_EQ(key, nullptr);

    // Each has its own result buffer: a hand-out by one leaves the text
    // the other handed out in place.
    const HostChar* firstSubject = nullptr;
    const HostChar* secondSubject = nullptr;
    ASSERT_EQ(first->GetSubject(&firstSubject), JWT_OK);
    ASSERT_EQ(second->GetSubject(&secondSubject), JWT_OK);
    EXPECT_NE(firstSubject, secondSubject);
    EXPECT_EQ(U8(firstSubject), "one");
    EXPECT_EQ(U8(secondSubject), "two");

    // Destroying one leaves the other working, texts included.
    EXPECT_EQ(second->Destroy(), JWT_OK);
    EXPECT_EQ(U8(firstSubject), "one");
    EXPECT_EQ(first->SetIssuer(H("still").c_str()), JWT_OK);
    EXPECT_EQ(ExpectDump(first.get()), Unsigned(R"({"iss":"still","only_first":1,"sub":"one"})"));
}

TEST(Interface, ManyGeneratorsLiveAtOnceAndEndCleanly)
{
    constexpr int kCount = 500;
    std::vector<IJWTGenerator*> generators;
    for (int i = 0; i < kCount; ++i) {
        IJWTGenerator* g = Module::Get().factory()();
        ASSERT_NE(g, nullptr) << i;
        ASSERT_EQ(g->SetExpiration(i), JWT_OK);
        generators.push_back(g);
    }
    for (int i = 0; i < kCount; ++i) {
        int32_t value = -1;
        EXPECT_EQ(generators[static_cast<size_t>(i)]->GetExpiration(&value), JWT_OK);
        EXPECT_EQ(value, i);
    }
    // End them in an order other than creation.
    for (int i = kCount - 1; i >= 0; i -= 2) {
        EXPECT_EQ(CallSlot(generators[static_cast<size_t>(i)], kDestroy), JWT_OK);
    }
    for (int i = kCount - 2; i >= 0; i -= 2) {
        EXPECT_EQ(CallSlot(generators[static_cast<size_t>(i)], kDestroy), JWT_OK);
    }

    // Create and end, over and over, with everything a generator can own.
    for (int i = 0; i < 2000; ++i) {
        IJWTGenerator* g = Module::Get().factory()();
        ASSERT_NE(g, nullptr) << i;
        EXPECT_EQ(g->SetSubject(H("s").c_str()), JWT_OK);
        EXPECT_EQ(g->SetKey(H("k").c_str()), JWT_OK);
        EXPECT_EQ(g->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
        const HostChar* token = nullptr;
        EXPECT_EQ(g->GenerateToken(&token, true), JWT_OK);
        EXPECT_EQ(g->Destroy(), JWT_OK);
    }
}

} // namespace
} // namespace jwtgen_test
