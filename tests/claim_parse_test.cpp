// The claim parse against json_loads(JSON_REJECT_DUPLICATES), object only,
// as the token library parses claims: the same refusals, and the same
// values in the same order. A table of the cases where a parse of its own
// most easily differs, then texts grown from a fixed pseudo-random stream
// of fragments, most of them not JSON. Where a build has the guard for an
// unfixed Jansson, its padded parse is held to the same on every text,
// long tokens, names as long as its padding and the deepest nesting
// Jansson takes included. Internal, so linked in here.
#include <stdlib.h>

#include <random>
#include <string>

#include <gtest/gtest.h>
#include <jansson.h>

#include "wrapper/claim_parse.h"
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
#include "wrapper/unfixed_jansson_guard.h"
#endif

namespace jwtgen_test {
namespace {

// Jansson's compact text of what a parse gave, in its own order.
std::string Text(json_t* value)
{
    if (value == nullptr)
        return "(refused)";
    char* text = json_dumps(value, JSON_COMPACT | JSON_ENCODE_ANY);
    std::string out = text != nullptr ? text : "(no text)";
    free(text);
    json_decref(value);
    return out;
}

std::string Jansson(const std::string& text)
{
    json_t* parsed = json_loads(text.c_str(), JSON_REJECT_DUPLICATES, nullptr);
    if (!json_is_object(parsed)) {
        json_decref(parsed);
        parsed = nullptr;
    }
    return Text(parsed);
}

// Every reader of claim texts the build has, against Jansson.
void ExpectAgreement(const std::string& text)
{
    const std::string expected = Jansson(text);
    EXPECT_EQ(Text(JWT::ParseClaims(text.c_str())), expected) << text;
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    EXPECT_EQ(Text(JWT::UnfixedJansson::ParsePadded(text.c_str())), expected) << "padded: " << text;
#endif
}

TEST(ClaimParse, AgreesWithJanssonOnTheHardCases)
{
    const std::string deep = std::string(40, '[') + "1" + std::string(40, ']');
    const std::string cases[] = {
        R"({"ctx":{"region":"eu-west","tier":2}})",
        "{}", " \t\r\n{ } \n", R"({"":1})", R"({"a":"","b":[],"c":{}})",
        R"({"a":[1,[2,[3,{"b":null}]],true,false]})",
        R"({"a":1,"a":2})", R"({"o":{"a":1,"a":2}})", R"({"a":{"x":1},"b":{"x":1}})",
        R"({"a":0})", R"({"a":-0})", R"({"a":01})", R"({"a":-01})", R"({"a":-})", R"({"a":+1})",
        R"({"a":123456789012345678})", R"({"a":-123456789012345678})", R"({"a":1234567890123456789})",
        R"({"a":9223372036854775807})", R"({"a":9223372036854775808})", R"({"a":-9223372036854775809})",
        R"({"a":1.5})", R"({"a":1e3})", R"({"a":1E3})", R"({"a":0.0})", R"({"a":-0e0})", R"({"a":1.})",
        R"({"a":true})", R"({"a":truex})", R"({"a":true1})", R"({"a":tru})", R"({"a":nul})", R"({"a":False})",
        R"({"a":"x\"y"})", R"({"a":"\u00e9"})", R"({"a":"\u0000"})", "{\"a\":\"\xc3\xa9\"}", "{\"a\":\"\x7f\"}",
        "{\"a\":\"\x01\"}", "{\"a\":\"\t\"}", "{\"\xc3\xa9\":1}", "{\"a\":\"\xff\"}",
        R"({"a":1,})", R"({,"a":1})", R"({"a" 1})", R"({"a":1 "b":2})", R"({"a":1}x)", R"({"a":1}{})",
        R"({"a":1})" "\n", R"({"a":[1,]})", R"({"a":[,1]})", R"({"a":[1 2]})", R"({a:1})", R"({"a":'x'})",
        R"({"a":1)", R"({"a":)", R"({"a")", "{", "", " ", "[]", "[{}]", "1", R"("a")", "null",
        R"({"a":[]}])", deep, "{\"a\":" + deep + "}",
    };
    for (const std::string& text : cases)
        ExpectAgreement(text);
}

TEST(ClaimParse, AgreesWithJanssonOnLongTokensAndDeepTexts)
{
    const std::string longName(40, 'x');
    const std::string deepest = std::string(2046, '[') + "1" + std::string(2046, ']');
    const std::string tooDeep = std::string(2048, '[') + "1" + std::string(2048, ']');
    const std::string cases[] = {
        R"({"sub":"alice.the.administrator@example.com"})",
        R"({"iat":9223372036854775807,"n":1})",
        R"({"pi":3.14159265358979312})",
        R"( {"a_claim_name_that_is_long":1,"z":0} )",
        R"({"":"a.long.value.for.the.empty.name"})",
        // Names as long as any padding, of its byte, repeated or not.
        "{\"" + longName + "\":1}",
        "{\"" + longName + "\":1,\"" + longName + "\":2}",
        "{\"" + longName + "\":1,\"" + longName + "x\":2}",
        "{\"" + std::string(13, 'x') + "\":1,\"k\":\"" + longName + "\"}",
        "{ \n}", "{\"long.enough.to.pad\":{}}", "{,\"long.enough.to.pad\":1}", "{\"long.enough.to.pad\"",
        "[\"long.enough.to.pad\"]", "\"long.enough.to.pad\"",
        R"({"s":"escaped\u0041 and a longer tail","t":"\ud83d\ude00 again a long tail"})",
        // The deepest text Jansson takes, and one level more.
        "{\"d\":" + deepest + ",\"sub\":\"alice.the.administrator@example.com\"}",
        "{\"d\":" + tooDeep + ",\"sub\":\"alice.the.administrator@example.com\"}",
    };
    for (const std::string& text : cases)
        ExpectAgreement(text);
}

TEST(ClaimParse, AgreesWithJanssonOnGrownTexts)
{
    const char* const fragments[] = {"{", "}", "[", "]", ",", ":", " ", "\n", R"("a")", R"("b")", R"("")",
                                     R"("x y")", "0", "-0", "7", "-12", "01", "1.5", "2e1", "true", "false",
                                     "null", "tru", "x", R"("\n")", R"("a.long.string.fragment")",
                                     "12345678901234567", "\"\xc3\xa9\"", "\"\x01\""};
    std::mt19937 random(20261225);
    int agreed = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = "{";
        const int pieces = static_cast<int>(random() % 12);
        for (int p = 0; p < pieces; ++p)
            text += fragments[random() % (sizeof fragments / sizeof fragments[0])];
        if (random() % 2 == 0)
            text += "}";
        ExpectAgreement(text);
        agreed += Jansson(text) != "(refused)";
    }
    // The stream reaches texts that parse, not only refusals.
    EXPECT_GT(agreed, 100);
}

} // namespace
} // namespace jwtgen_test
