// The payload writer against json_dumps(JSON_SORT_KEYS | JSON_COMPACT |
// JSON_ENCODE_ANY): a table of the cases where a writer of its own most
// easily differs, each checked against json_dumps and against the bytes
// written out here, then values grown from a fixed pseudo-random stream.
// The writer is internal, so this program compiles it in (the fuzzer
// payload_writer_fuzzer does the same with libFuzzer's inputs).
#include <float.h>
#include <locale.h>
#include <stdint.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jansson.h>

#include "support/json_from_bytes.h"
#include "wrapper/payload_writer.h"

namespace jwtgen_test {
namespace {

std::string Dumps(const json_t* value)
{
    char* text = json_dumps(value, JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY);
    std::string out = text != nullptr ? text : "(none)";
    free(text);
    return out;
}

std::string Written(const json_t* value)
{
    JWT::CPayloadWriter writer;
    return writer.Write(value) ? std::string(writer.data(), writer.size()) : "(none)";
}

struct Case {
    const char* what;
    json_t* (*make)();
    const char* text;  // what both must write
};

json_t* Parsed(const char* json)
{
    json_error_t error;
    return json_loads(json, JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
}

const Case kCases[] = {
    {"empty claim set", [] { return json_object(); }, "{}"},
    {"names sorted by unsigned byte, a prefix first",
     [] {
         json_t* object = Parsed(R"({"b":1,"a":2,"ab":3,"":4,"\u00e9":5,"Z":6})");
         json_object_setn_new(object, "a\0", 2, json_integer(7));
         return object;
     },
     "{\"\":4,\"Z\":6,\"a\":2,\"a\\u0000\":7,\"ab\":3,\"b\":1,\"\xc3\xa9\":5}"},
    {"nested objects sorted at every depth, arrays kept in order",
     [] { return Parsed(R"({"z":{"y":[3,{"b":1,"a":0}],"x":{}},"a":[]})"); },
     R"({"a":[],"z":{"x":{},"y":[3,{"a":0,"b":1}]}})"},
    {"every short escape", [] { return json_string("\"\\\b\f\n\r\t"); }, R"("\"\\\b\f\n\r\t")"},
    {"other control characters in upper-case hex, DEL and slash as they are",
     [] { return json_stringn("\x00\x01\x1f\x7f/", 5); }, "\"\\u0000\\u0001\\u001F\x7f/\""},
    {"non-ASCII and astral text as UTF-8", [] { return json_string("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"); },
     "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\""},
    {"integers at the 64-bit limits",
     [] { return Parsed("[9223372036854775807,-9223372036854775808,0,-1,4294967296]"); },
     "[9223372036854775807,-9223372036854775808,0,-1,4294967296]"},
    {"a whole real keeps a point", [] { return json_real(1.0); }, "1.0"},
    {"negative zero", [] { return json_real(-0.0); }, "-0.0"},
    {"seventeen digits", [] { return json_real(0.1); }, "0.10000000000000001"},
    {"large reals without the plus sign", [] { return json_real(1e21); }, "1e21"},
    {"the exponent's leading zero dropped", [] { return json_real(1e-7); }, "9.9999999999999995e-8"},
    {"three-digit exponents", [] { return json_real(DBL_MAX); }, "1.7976931348623157e308"},
    {"the least denormal", [] { return json_real(5e-324); }, "4.9406564584124654e-324"},
    {"a real of 17 digits written whole", [] { return json_real(1e16); }, "10000000000000000.0"},
    {"literals", [] { return Parsed("[true,false,null]"); }, "[true,false,null]"},
    // Jansson keeps only UTF-8, but a value made without its check may hold
    // anything: then neither writes text.
    {"a stray continuation byte", [] { return json_string_nocheck("a\x80"); }, "(none)"},
    {"a sequence cut by ASCII", [] { return json_string_nocheck("\xe2\x82z"); }, "(none)"},
    {"a sequence cut at the end", [] { return json_string_nocheck("\xc3\xa9\xe2\x82"); }, "(none)"},
    {"an overlong form", [] { return json_string_nocheck("\xc0\xaf"); }, "(none)"},
    {"a surrogate", [] { return json_string_nocheck("\xed\xa0\x80"); }, "(none)"},
    {"above U+10FFFF", [] { return json_string_nocheck("\xf4\x90\x80\x80"); }, "(none)"},
};

TEST(PayloadWriterTest, HardCasesMatchJsonDumps)
{
    for (const Case& c : kCases) {
        json_t* value = c.make();
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(Dumps(value), c.text) << c.what;
        EXPECT_EQ(Written(value), c.text) << c.what;
        json_decref(value);
    }
}

// The host may have chosen a locale whose decimal point is a comma;
// json_dumps writes "." whatever it is, and so must the writer.
TEST(PayloadWriterTest, RealsUseAPointInEveryLocale)
{
    const char* const locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* chosen = nullptr;
    for (const char* name : locales)
        if ((chosen = setlocale(LC_NUMERIC, name)) != nullptr)
            break;
    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed, and none was built with localedef";
    ASSERT_STREQ(localeconv()->decimal_point, ",") << chosen;
    json_t* value = Parsed("[1.5,-0.25,1e300,2.0]");
    EXPECT_EQ(Written(value), Dumps(value));
    EXPECT_EQ(Written(value), "[1.5,-0.25,1.0000000000000001e300,2.0]");
    json_decref(value);
    setlocale(LC_NUMERIC, "C");
}

// One writer reused for many claim sets, as a generator reuses its own.
TEST(PayloadWriterTest, GrownValuesMatchJsonDumps)
{
    std::mt19937 random(20261223);
    JWT::CPayloadWriter writer;
    std::vector<uint8_t> bytes;
    for (int round = 0; round < 3000; ++round) {
        bytes.resize(random() % 600);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        JsonFromBytes grow(bytes.data(), bytes.size());
        json_t* value = round % 2 == 0 ? grow.Object() : grow.Value();
        ASSERT_TRUE(writer.Write(value)) << Dumps(value);
        ASSERT_EQ(std::string(writer.data(), writer.size()), Dumps(value));
        json_decref(value);
    }
}

} // namespace
} // namespace jwtgen_test
