// Custom claims through the raw table (slots 14 to 21): which kind each
// AddClaim variant may overwrite, which kind each GetClaim overload hands
// out, the JSON variant's refusals, the empty claim name, and deleting.
//
// The claim set is observed through the readable dump (GenerateToken with
// the encoded flag clear), so "unchanged" means byte-identical.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <string>

#include <openssl/evp.h>

#include "support/testutil.h"

namespace jwtgen_test {
namespace {

// Host text for a table entry; a null entry stays a null address.
class Text {
public:
    // The null flag is kept apart from the text because an empty HostString still yields a
    // non-null c_str(). Without it, a null name and an empty name would reach the module as the
    // same argument, and tests such as the read lookups tell them apart.
    Text(const char* utf8) : m_null(utf8 == nullptr), m_text(utf8 != nullptr ? H(utf8) : HostString()) {}
    // The pointer belongs to this object. A temporary Text works inside one call expression, since
    // it lives until the full expression ends, but storing the pointer from a temporary would
    // leave it dangling.
    const HostChar* get() const { return m_null ? nullptr : m_text.c_str(); }

private:
    bool m_null;
    HostString m_text;
};

using jwtgen_test::AddJson;
// This overload would hide the host-text AddJson of the enclosing namespace from ordinary lookup;
// the using declaration above puts both into one overload set. The converted text is a temporary
// that lives until the inner call returns.
int32_t AddJson(IJWTGenerator* g, const std::string& json) { return AddJson(g, H(json).c_str()); }

// A start value for text out-pointers. Tests compare the address, not the characters, so a failing
// getter that stored even an equal text elsewhere would be noticed.
const HostChar kUnwrittenText[] = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd', 0};
// The three UTF-8 bytes of U+FEFF. Through H they become a host text that is not empty yet holds
// nothing but the mark, a different case from both null and empty names.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// A generator with claims of several kinds, registered ones included.
GeneratorPtr Populated()
{
    // The checks are EXPECT and not ASSERT because a fatal gtest assertion returns without a value
    // and so cannot stand in a function that returns one. A failed step therefore reports and
    // carries on, and callers may get a partly filled generator.
    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(g->SetSubject(H("alice").c_str()), JWT_OK);
    EXPECT_EQ(g->SetExpiration(1700000000), JWT_OK);
    EXPECT_EQ(AddBoolean(g.get(), H("f").c_str(), 1), JWT_OK);
    EXPECT_EQ(AddJson(g.get(), R"({"n":5,"o":{"k":[1,2]},"s":"str"})"), JWT_OK);
    return g;
}
// What Claims gives for Populated. The dump orders names by byte, so "exp" comes first although
// "sub" was stored first, and the boolean word 1 shows as true. Changing Populated means changing
// this text, and also the longer expectations in the JSON and delete tests that spell the same
// claims out.
const char kPopulatedClaims[] = R"({"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice"})";

// ---------------------------------------------------------------------------
// What each GetClaim overload hands out, for every kind and for an absent
// name; asked for by an ordinary name and by the empty name (null and empty
// host text), with neighbours in the set so that a lookup of the empty name
// cannot pass by answering for the whole set.

struct ReadCase {
    const char* kind;
    const char* value;  // JSON of the claim's value; null: the claim is absent
    // Statuses and values come in pairs, one pair for each overload. A value counts only when its
    // status is JWT_OK; otherwise the test expects the out-argument to keep its start value, so
    // the 0 in a refused pair is filler.
    int32_t booleanStatus;
    int32_t booleanWord;
    int32_t integerStatus;
    int32_t integerValue;
    int32_t textStatus;
    // Null in the rows where the text overload refuses; it is not read there.
    const char* text;
};

// Rows that look alike separate kind from content. "12", "{x" and "true" are strings, and must not
// be taken for an integer, an object or a boolean. 2.0 is a real although it is integral. The
// empty and non-ASCII strings are of the right kind for the text overload, so they give
// JWT_ERR_TEXT and not JWT_ERR_WRONG_KIND. 4294967301 is 2^32 + 5 and reads as 5.
const ReadCase kReadCases[] = {
    {"true", "true", JWT_OK, 1, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"false", "false", JWT_OK, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"integer", "-7", JWT_ERR_WRONG_KIND, 0, JWT_OK, -7, JWT_ERR_WRONG_KIND, nullptr},
    {"integer 0", "0", JWT_ERR_WRONG_KIND, 0, JWT_OK, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"integer 2^32+5", "4294967301", JWT_ERR_WRONG_KIND, 0, JWT_OK, 5, JWT_ERR_WRONG_KIND, nullptr},
    {"string", R"("x y")", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_OK, "x y"},
    {"string of digits", R"("12")", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_OK, "12"},
    {"string of a brace", R"("{x")", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_OK, "{x"},
    {"string true", R"("true")", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_OK, "true"},
    {"empty string", R"("")", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_TEXT, nullptr},
    {"non-ASCII string", R"("caf\u00e9")", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_TEXT, nullptr},
    {"object", R"({"k":[true]})", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_OK, R"({"k":[true]})"},
    {"empty object", "{}", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_OK, "{}"},
    {"array", "[1,2]", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"empty array", "[]", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"array of a string", R"(["s"])", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"real", "1.5", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"integral real", "2.0", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"real with exponent", "1e22", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"null", "null", JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, 0, JWT_ERR_WRONG_KIND, nullptr},
    {"absent", nullptr, JWT_ERR_NOT_FOUND, 0, JWT_ERR_NOT_FOUND, 0, JWT_ERR_NOT_FOUND, nullptr},
};

struct Lookup {
    const char* label;
    const char* claimName;  // the name the claim is stored under
    const char* askedAs;    // the host name it is asked for by; null: a null address
};

// The last two rows store the same claim and differ only in the argument, so null and empty host
// text must give equal answers when reading.
const Lookup kLookups[] = {
    {"name c", "c", "c"},
    {"empty name asked as empty text", "", ""},
    {"empty name asked as null", "", nullptr},
};

// Runs each of the 21 kinds under the 3 lookups, 63 generators in all, and asks all three
// overloads in turn on the same generator. That also shows that a refused read does not disturb
// the next one.
TEST(CustomClaimRead, EachOverloadHandsOutOnlyItsKinds)
{
    for (const Lookup& lookup : kLookups) {
        for (const ReadCase& c : kReadCases) {
            SCOPED_TRACE(std::string(lookup.label) + ", " + c.kind);
            GeneratorPtr g = NewGenerator();
            ASSERT_EQ(g->SetSubject(H("alice").c_str()), JWT_OK);
            // The neighbours are an object and strings, kinds the text overload would hand out, so
            // an answer taken from the wrong claim would differ from the expected text or status.
            ASSERT_EQ(AddJson(g.get(), R"({"b":{"x":1},"d":"z"})"), JWT_OK);
            if (c.value != nullptr) {
                // The claim goes in through the JSON variant because the boolean, integer and text
                // variants refuse an empty name. For the name c and the value -7 the text is
                // {"c":-7}. The absent row skips this step and leaves only the neighbours.
                ASSERT_EQ(AddJson(g.get(), std::string("{\"") + lookup.claimName + "\":" + c.value + "}"), JWT_OK);
            }
            const std::string before = Claims(g.get());
            const Text name(lookup.askedAs);

            int32_t word = kUntouchedWord;
            EXPECT_EQ(GetBoolean(g.get(), name.get(), &word), c.booleanStatus);
            // The whole 32-bit word is compared, so a getter that wrote a single byte would leave
            // part of kUntouchedWord behind and fail.
            EXPECT_EQ(word, c.booleanStatus == JWT_OK ? c.booleanWord : kUntouchedWord);

            int32_t integer = kUntouchedWord;
            EXPECT_EQ(GetInteger(g.get(), name.get(), &integer), c.integerStatus);
            EXPECT_EQ(integer, c.integerStatus == JWT_OK ? c.integerValue : kUntouchedWord);

            const HostChar* text = kUnwrittenText;
            EXPECT_EQ(GetText(g.get(), name.get(), &text), c.textStatus);
            if (c.textStatus == JWT_OK) {
                EXPECT_EQ(U8(text), c.text);
            } else {
                // Both sides are pointers, so this checks that the out-pointer itself was not
                // assigned.
                EXPECT_EQ(text, kUnwrittenText);
            }

            EXPECT_EQ(Claims(g.get()), before) << "reading changed the claim set";
        }
    }
}

// A stored integer has 64 bits while the overload hands out 32. Too large a value is no error: the
// status stays JWT_OK and the high half is dropped, which can change the sign.
TEST(CustomClaimRead, IntegersHandOutTheirLow32Bits)
{
    struct Case {
        const char* stored;
        int32_t handedOut;
    };
    // In two's complement 4294967295 is 0xFFFFFFFF, which reads as -1, and 2147483648 is
    // 0x80000000, which reads as INT32_MIN. -2147483649 ends in 0x7FFFFFFF and so turns positive.
    // The 64-bit maximum ends in all ones and the minimum in all zeros, giving -1 and 0.
    const Case cases[] = {
        {"4294967301", 5},
        {"4294967295", -1},
        {"4294967296", 0},
        {"2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"-4294967297", -1},
        {"9223372036854775807", -1},
        {"-9223372036854775808", 0},
        {"-1", -1},
        {"2147483647", INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(AddJson(g.get(), std::string(R"({"big":)") + c.stored + "}"), JWT_OK);
        int32_t value = kUntouchedWord;
        EXPECT_EQ(GetInteger(g.get(), H("big").c_str(), &value), JWT_OK);
        EXPECT_EQ(value, c.handedOut);
        // Only the reading is cut. Were the claim narrowed in the set, 4294967301 would show here
        // as 5 and tokens would carry the wrong number.
        EXPECT_EQ(Claims(g.get()), std::string(R"({"big":)") + c.stored + "}") << "the stored value is kept whole";
    }
}

// An object claim is handed out as JSON made from the stored value, not as the text it was added
// with, so spacing and member order of the input are lost.
TEST(CustomClaimRead, ObjectTextIsCompactWithMembersInByteOrder)
{
    struct Case {
        const char* object;
        const char* handedOut;
    };
    // Names sort by byte value: the empty name, then B (0x42), _ (0x5F), a (0x61), aa, b. Sorting
    // applies at each depth, also to objects inside arrays, while array elements keep their
    // places. The slash stays unescaped, and quote, backslash, tab and newline keep their short
    // escapes.
    const Case cases[] = {
        {R"({ "b" : 2,
              "a" : { "d" : 1, "c" : [ 1, 2 ] } })",
         R"({"a":{"c":[1,2],"d":1},"b":2})"},
        {R"({"b":1,"B":2,"_":3,"a":4,"aa":5,"":6})", R"({"":6,"B":2,"_":3,"a":4,"aa":5,"b":1})"},
        {R"({"t":true,"r":1.5,"n":null,"big":4294967301,"neg":-3,"f":false})",
         R"({"big":4294967301,"f":false,"n":null,"neg":-3,"r":1.5,"t":true})"},
        {R"({"s":"q\"b\\s/t\tn\n"})", R"({"s":"q\"b\\s/t\tn\n"})"},
        {R"({"deep":[{"z":{},"y":[]},{"b":[{"d":0,"c":0}]}]})", R"({"deep":[{"y":[],"z":{}},{"b":[{"c":0,"d":0}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(AddJson(g.get(), std::string(R"({"obj":)") + c.object + "}"), JWT_OK);
        const HostChar* text = nullptr;
        ASSERT_EQ(GetText(g.get(), H("obj").c_str(), &text), JWT_OK);
        EXPECT_EQ(U8(text), c.handedOut);
    }
}

// One character beyond ASCII anywhere in the object refuses the whole text, with the same status
// as for a plain string.
TEST(CustomClaimRead, ObjectWithNonAsciiTextIsNotHandedOut)
{
    // The character sits in a value, in a member name, and deep inside an array as a surrogate
    // pair. These are raw literals, so the escapes reach the JSON parser as written and become
    // real characters in the set.
    const char* const objects[] = {
        R"({"k":"caf\u00e9"})",
        R"({"caf\u00e9":1})",
        R"({"a":[{"b":"\ud83d\ude00"}]})",
    };
    for (const char* object : objects) {
        SCOPED_TRACE(object);
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(AddJson(g.get(), std::string(R"({"label":"kept","obj":)") + object + "}"), JWT_OK);
        // This pointer is held across the failing call on purpose: a getter that built its result
        // in the shared buffer before finding the bad character would spoil the text it points to.
        const HostChar* earlier = nullptr;
        ASSERT_EQ(GetText(g.get(), H("label").c_str(), &earlier), JWT_OK);

        const HostChar* text = kUnwrittenText;
        EXPECT_EQ(GetText(g.get(), H("obj").c_str(), &text), JWT_ERR_TEXT);
        EXPECT_EQ(text, kUnwrittenText);
        EXPECT_EQ(U8(earlier), "kept") << "the result buffer must keep the last text handed out";
    }
}

// A null out-pointer gives JWT_ERR_INVALID even though the claim exists and has the right kind.
// The text overload is asked for a string and for an object, the two kinds it hands out.
TEST(CustomClaimRead, NullOutPointerIsRefusedAndNothingIsWritten)
{
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddJson(g.get(), R"({"b":true,"i":3,"s":"str","o":{"k":1}})"), JWT_OK);
    const std::string before = Claims(g.get());
    const HostChar* earlier = nullptr;
    ASSERT_EQ(GetText(g.get(), H("s").c_str(), &earlier), JWT_OK);

    EXPECT_EQ(GetBoolean(g.get(), H("b").c_str(), nullptr), JWT_ERR_INVALID);
    EXPECT_EQ(GetInteger(g.get(), H("i").c_str(), nullptr), JWT_ERR_INVALID);
    EXPECT_EQ(GetText(g.get(), H("s").c_str(), nullptr), JWT_ERR_INVALID);
    EXPECT_EQ(GetText(g.get(), H("o").c_str(), nullptr), JWT_ERR_INVALID);

    EXPECT_EQ(U8(earlier), "str");
    EXPECT_EQ(Claims(g.get()), before);
}

// The set holds a claim under the empty name, so treating the lone mark as an empty name would
// answer true here. It has to be JWT_ERR_NOT_FOUND instead, with the out-argument untouched.
TEST(CustomClaimRead, NameOfOnlyAByteOrderMarkNamesNoClaim)
{
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddJson(g.get(), R"({"":true,"i":3})"), JWT_OK);
    const Text mark(kByteOrderMark);
    int32_t word = kUntouchedWord;
    EXPECT_EQ(GetBoolean(g.get(), mark.get(), &word), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(word, kUntouchedWord);
    const HostChar* text = kUnwrittenText;
    EXPECT_EQ(GetText(g.get(), mark.get(), &text), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(text, kUnwrittenText);

    // One leading mark is dropped from a name like from any text.
    int32_t value = kUntouchedWord;
    // The temporary std::string and Text both live until the whole statement ends, so the name is
    // still valid during the call.
    EXPECT_EQ(GetInteger(g.get(), Text((std::string(kByteOrderMark) + "i").c_str()).get(), &value), JWT_OK);
    EXPECT_EQ(value, 3);
}

// ---------------------------------------------------------------------------
// Which AddClaim variant may overwrite which kind. The text variant replaces
// everything but a string; the integer and boolean variants read the present
// value as a 32-bit integer (0 for every other kind) and replace it only
// when that reading is -1; the JSON variant replaces anything.

struct OverwriteCase {
    const char* kind;
    const char* value;  // JSON of the present value of "c"; null: absent
    bool textReplaces;
    // One flag serves the boolean and the integer variant, because both decide by the same 32-bit
    // reading of the present value.
    bool numberReplaces;
};

// 4294967295 and 8589934591 both end in 32 one bits and -4294967297 does too, so they read as -1
// and give way. 4294967296 reads as 0 and stays. The real -1.0 and the string "-1" are not
// integers, so they read as 0 and stay as well.
const OverwriteCase kOverwriteCases[] = {
    {"absent", nullptr, true, true},
    {"true", "true", true, false},
    {"false", "false", true, false},
    {"integer 0", "0", true, false},
    {"integer 5", "5", true, false},
    {"integer -2", "-2", true, false},
    {"integer 2^31-1", "2147483647", true, false},
    {"integer -1", "-1", true, true},
    {"integer 2^32-1", "4294967295", true, true},
    {"integer 2^33-1", "8589934591", true, true},
    {"integer -(2^32+1)", "-4294967297", true, true},
    {"integer 2^32", "4294967296", true, false},
    {"real -1.0", "-1.0", true, false},
    {"real 1.5", "1.5", true, false},
    {"string", R"("x")", false, false},
    {"empty string", R"("")", false, false},
    {"string -1", R"("-1")", false, false},
    {"object", R"({"k":-1})", true, false},
    {"empty object", "{}", true, false},
    {"array", "[-1]", true, false},
    {"null", "null", true, false},
};

struct Variant {
    const char* label;
    const char* stores;  // JSON of what the variant stores under "c"
    // The lambdas in the table capture nothing, which lets them convert to plain function
    // pointers; a variant that needed a capture would not fit here.
    int32_t (*add)(IJWTGenerator* g, const HostChar* name);
    bool (*replaces)(const OverwriteCase& c);
};

// The JSON variant takes no name argument, since the name is inside its text. Its lambda therefore
// checks that it was asked for "c", and returns JWT_ERR_INVALID otherwise so that a changed name
// in the test shows as a failure.
const Variant kVariants[] = {
    {"boolean word 1", "true", [](IJWTGenerator* g, const HostChar* n) { return AddBoolean(g, n, 1); },
     [](const OverwriteCase& c) { return c.numberReplaces; }},
    {"boolean word 0", "false", [](IJWTGenerator* g, const HostChar* n) { return AddBoolean(g, n, 0); },
     [](const OverwriteCase& c) { return c.numberReplaces; }},
    {"integer 6", "6", [](IJWTGenerator* g, const HostChar* n) { return AddInteger(g, n, 6); },
     [](const OverwriteCase& c) { return c.numberReplaces; }},
    {"integer -1", "-1", [](IJWTGenerator* g, const HostChar* n) { return AddInteger(g, n, -1); },
     [](const OverwriteCase& c) { return c.numberReplaces; }},
    {"text", R"("new")", [](IJWTGenerator* g, const HostChar* n) { return AddText(g, n, H("new").c_str()); },
     [](const OverwriteCase& c) { return c.textReplaces; }},
    {"JSON", R"("j")",
     [](IJWTGenerator* g, const HostChar* n) {
         return U8(n) == "c" ? AddJson(g, R"({"c":"j"})") : JWT_ERR_INVALID;
     },
     [](const OverwriteCase&) { return true; }},
};

// The text serves both as input to AddJson and as the expected dump, so it must be compact with
// its names in byte order. With "-1" it is {"b":1,"c":-1,"d":"z"}, and with null {"b":1,"d":"z"}.
std::string ClaimsAround(const char* value)
{
    return value != nullptr ? std::string(R"({"b":1,"c":)") + value + R"(,"d":"z"})" : R"({"b":1,"d":"z"})";
}

TEST(CustomClaimAdd, EachVariantOverwritesOnlyWhatItMay)
{
    for (const Variant& variant : kVariants) {
        for (const OverwriteCase& c : kOverwriteCases) {
            SCOPED_TRACE(std::string(variant.label) + " over " + c.kind);
            GeneratorPtr g = NewGenerator();
            ASSERT_EQ(AddJson(g.get(), ClaimsAround(c.value)), JWT_OK);
            // Proves that the value comes back as it was written, for instance -1.0 with its
            // decimal. Otherwise the comparison after the add could fail for a reason that has
            // nothing to do with overwriting.
            ASSERT_EQ(Claims(g.get()), ClaimsAround(c.value));

            const bool replaces = variant.replaces(c);
            EXPECT_EQ(variant.add(g.get(), H("c").c_str()), replaces ? JWT_OK : JWT_ERR_EXISTS);
            // A refusal must leave "c" as it was, and a replacement may touch nothing but "c": the
            // neighbours on both sides are part of the compared text.
            EXPECT_EQ(Claims(g.get()), ClaimsAround(replaces ? variant.stores : c.value));
        }
    }
}

TEST(CustomClaimAdd, BooleanWordIsTrueForEveryNonZeroValue)
{
    struct Case {
        int32_t word;
        const char* stored;
        int32_t readBack;
    };
    // 256 has a zero low byte and 0x10000 has zero low 16 bits, so a module that tested only part
    // of the word would store false. INT32_MIN has nothing but its top bit set. What is read back
    // is 1 and not the word that was passed in.
    const Case cases[] = {
        {0, "false", 0}, {1, "true", 1}, {7, "true", 1}, {-1, "true", 1},
        {256, "true", 1}, {0x10000, "true", 1}, {INT32_MIN, "true", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(AddBoolean(g.get(), H("f").c_str(), c.word), JWT_OK);
        EXPECT_EQ(Claims(g.get()), std::string(R"({"f":)") + c.stored + "}");

        int32_t word = kUntouchedWord;
        EXPECT_EQ(GetBoolean(g.get(), H("f").c_str(), &word), JWT_OK);
        EXPECT_EQ(word, c.readBack) << "the whole word is written";
        int32_t integer = kUntouchedWord;
        EXPECT_EQ(GetInteger(g.get(), H("f").c_str(), &integer), JWT_ERR_WRONG_KIND);
        EXPECT_EQ(integer, kUntouchedWord);
        const HostChar* text = kUnwrittenText;
        EXPECT_EQ(GetText(g.get(), H("f").c_str(), &text), JWT_ERR_WRONG_KIND);
        EXPECT_EQ(text, kUnwrittenText);

        // A stored boolean reads as 0 under the overwrite rule, never as -1, so even the opposite
        // value is refused until the claim is deleted.
        EXPECT_EQ(AddBoolean(g.get(), H("f").c_str(), c.word == 0 ? 1 : 0), JWT_ERR_EXISTS);
        EXPECT_EQ(Claims(g.get()), std::string(R"({"f":)") + c.stored + "}");
    }
}

TEST(CustomClaimAdd, IntegersAreStoredWithTheirSign)
{
    const int32_t values[] = {0, 5, -5, INT32_MAX, INT32_MIN};
    for (int32_t v : values) {
        SCOPED_TRACE(v);
        GeneratorPtr g = NewGenerator();
        ASSERT_EQ(AddInteger(g.get(), H("n").c_str(), v), JWT_OK);
        // The dump shows that the sign survives widening to the stored integer: -5 stays -5 and
        // does not become 4294967291.
        EXPECT_EQ(Claims(g.get()), R"({"n":)" + std::to_string(v) + "}");
        int32_t read = kUntouchedWord;
        EXPECT_EQ(GetInteger(g.get(), H("n").c_str(), &read), JWT_OK);
        EXPECT_EQ(read, v);
    }
}

// The typed variants treat null and empty names as errors, unlike the getters, which look up the
// empty name, and unlike DeleteClaim, which empties the set. A name holding only a mark is refused
// too.
TEST(CustomClaimAdd, MissingEmptyOrUnconvertibleNameIsRefused)
{
    const char* const names[] = {nullptr, "", kByteOrderMark};
    for (const char* n : names) {
        const Text name(n);
        SCOPED_TRACE(n == nullptr ? "null name" : n[0] == '\0' ? "empty name" : "byte-order mark only");
        GeneratorPtr g = Populated();
        EXPECT_EQ(AddBoolean(g.get(), name.get(), 1), JWT_ERR_INVALID);
        EXPECT_EQ(AddInteger(g.get(), name.get(), 1), JWT_ERR_INVALID);
        EXPECT_EQ(AddText(g.get(), name.get(), H("v").c_str()), JWT_ERR_INVALID);
        EXPECT_EQ(Claims(g.get()), kPopulatedClaims);
    }
}

TEST(CustomClaimAdd, LeadingByteOrderMarkIsDroppedFromTheName)
{
    GeneratorPtr g = NewGenerator();
    const std::string mark = kByteOrderMark;
    ASSERT_EQ(AddBoolean(g.get(), Text((mark + "b").c_str()).get(), 1), JWT_OK);
    ASSERT_EQ(AddInteger(g.get(), Text((mark + "i").c_str()).get(), 3), JWT_OK);
    // The mark is dropped from the value as well as from the name, so the stored string is "v".
    ASSERT_EQ(AddText(g.get(), Text((mark + "s").c_str()).get(), Text((mark + "v").c_str()).get()), JWT_OK);
    EXPECT_EQ(Claims(g.get()), R"({"b":true,"i":3,"s":"v"})");
}

TEST(CustomClaimAdd, TextValueMayBeEmptyButMustConvert)
{
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddText(g.get(), H("role").c_str(), H("").c_str()), JWT_OK);
    // A null value is taken as an empty text, not as an error, and the claim is stored. The lone
    // mark in the next call is neither empty nor convertible, so it is refused and leaves no
    // "mark" claim behind.
    ASSERT_EQ(AddText(g.get(), H("none").c_str(), nullptr), JWT_OK);
    EXPECT_EQ(AddText(g.get(), H("mark").c_str(), H(kByteOrderMark).c_str()), JWT_ERR_INVALID);
    EXPECT_EQ(Claims(g.get()), R"({"none":"","role":""})");

    const HostChar* text = kUnwrittenText;
    // Storing an empty string succeeds but reading it gives JWT_ERR_TEXT. Callers cannot tell it
    // from non-ASCII text by status alone, though they can tell it from an absent claim.
    EXPECT_EQ(GetText(g.get(), H("role").c_str(), &text), JWT_ERR_TEXT);
    EXPECT_EQ(text, kUnwrittenText);
    int32_t integer = kUntouchedWord;
    EXPECT_EQ(GetInteger(g.get(), H("role").c_str(), &integer), JWT_ERR_WRONG_KIND);
    EXPECT_EQ(integer, kUntouchedWord);
    int32_t word = kUntouchedWord;
    EXPECT_EQ(GetBoolean(g.get(), H("role").c_str(), &word), JWT_ERR_WRONG_KIND);
    EXPECT_EQ(word, kUntouchedWord);

    // The empty string is a string: the text variant may not replace it.
    EXPECT_EQ(AddText(g.get(), H("role").c_str(), H("admin").c_str()), JWT_ERR_EXISTS);
    EXPECT_EQ(Claims(g.get()), R"({"none":"","role":""})");
}

// ---------------------------------------------------------------------------
// The JSON variant: every refusal is JWT_ERR_EXISTS and leaves the claim set
// byte-identical. The texts name new members and present ones, so that a
// merge begun before the refusal would show.

struct JsonRefusal {
    const char* label;
    const char* json;  // null: a null address
};

// A duplicate name refuses the text even if both values agree, and at any depth, inside arrays
// too. The over-long integer does not fit in 64 bits. Rows that carry "n":6 or "sub":"bob" would
// change a present claim if applied in part. The null and empty texts share the status of
// malformed ones.
const JsonRefusal kJsonRefusals[] = {
    {"duplicate at top level", R"({"fresh":1,"n":6,"fresh":2})"},
    {"duplicate with equal values", R"({"n":5,"n":5})"},
    {"duplicate nested", R"({"fresh":1,"sub":{"k":1,"k":2}})"},
    {"duplicate inside an array", R"({"fresh":[{"a":{"k":1,"k":1}}]})"},
    {"array", "[1,2]"},
    {"array of an object", R"([{"fresh":1}])"},
    {"empty array", "[]"},
    {"lone number", "5"},
    {"lone string", R"("fresh")"},
    {"lone true", "true"},
    {"lone false", "false"},
    {"lone null", "null"},
    {"missing value", R"({"fresh":})"},
    {"unclosed", R"({"fresh":1)"},
    {"bare name", "{fresh:1}"},
    {"single quotes", "{'fresh':1}"},
    {"trailing comma", R"({"fresh":1,})"},
    {"comment", R"({"fresh":1 /* c */})"},
    {"NaN", R"({"fresh":NaN})"},
    {"integer out of range", R"({"fresh":123456789012345678901234567890})"},
    {"trailing text", R"({"fresh":1} x)"},
    {"second object", R"({"fresh":1}{"other":2})"},
    {"trailing comma after the object", R"({"fresh":1},)"},
    {"escape of character 0 in a value", R"({"fresh":"a\u0000b"})"},
    {"escape of character 0 in a name", R"({"a\u0000b":1,"sub":"bob"})"},
    {"escape of a lone surrogate", R"({"fresh":"\ud800"})"},
    {"null text", nullptr},
    {"empty text", ""},
    {"white space only", " \t\r\n"},
    {"byte-order mark only", kByteOrderMark},
};

TEST(CustomClaimJson, RefusalsLeaveTheClaimsByteIdentical)
{
    for (const JsonRefusal& c : kJsonRefusals) {
        SCOPED_TRACE(c.label);
        GeneratorPtr g = Populated();
        const std::string before = Claims(g.get());
        // Stops early if the set-up is not as expected, since comparing two equally wrong dumps
        // would prove nothing.
        ASSERT_EQ(before, kPopulatedClaims);
        EXPECT_EQ(AddJson(g.get(), Text(c.json).get()), JWT_ERR_EXISTS);
        EXPECT_EQ(Claims(g.get()), before);
    }
}

// Both texts are well formed, so depth alone is the reason for refusal. Code that recursed through
// them without a limit could run out of stack, which would end the test program instead of failing
// one check.
TEST(CustomClaimJson, DeepNestingIsRefusedWithoutHarm)
{
    constexpr size_t kDepth = 100000;
    std::string objects;
    std::string arrays = R"({"fresh":)";
    for (size_t i = 0; i < kDepth; ++i) {
        objects += R"({"a":)";
        arrays += '[';
    }
    objects += '1';
    arrays += '1';
    // Each opened level is closed again: 100000 braces for the objects, and for the arrays 100000
    // brackets plus the brace of the object around them.
    objects.append(kDepth, '}');
    arrays.append(kDepth, ']');
    arrays += '}';

    const std::string* const texts[] = {&objects, &arrays};
    for (const std::string* text : texts) {
        GeneratorPtr g = Populated();
        EXPECT_EQ(AddJson(g.get(), *text), JWT_ERR_EXISTS);
        EXPECT_EQ(Claims(g.get()), kPopulatedClaims);
    }
}

// Counterpart of the refusal above it: 1000 nested objects with an array inside, under one outer
// member, must be stored, read as text and dumped, so the limit may not be lowered far without
// notice.
TEST(CustomClaimJson, NestingWellInsideTheParserLimitIsTaken)
{
    constexpr size_t kDepth = 1000;
    std::string inner;
    for (size_t i = 0; i < kDepth; ++i)
        inner += R"({"a":)";
    inner += "[1]";
    inner.append(kDepth, '}');

    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddJson(g.get(), R"({"deep":)" + inner + "}"), JWT_OK);
    const HostChar* text = nullptr;
    ASSERT_EQ(GetText(g.get(), H("deep").c_str(), &text), JWT_OK);
    // Each level has a single member and no white space, so the compact sorted form equals the
    // input.
    EXPECT_EQ(U8(text), inner);
    EXPECT_EQ(Claims(g.get()), R"({"deep":)" + inner + "}");
}

// A set the library holds is a set the generator can read: after a claim
// as deep as Jansson takes, texts with long strings, long names and the
// empty name still merge, read back and make tokens.
TEST(CustomClaimJson, TheDeepestClaimTakenLeavesLaterMergesWorking)
{
    // The 2046 arrays, the object around them and the number inside make 2048 nested values.
    const std::string deepest = std::string(2046, '[') + "1" + std::string(2046, ']');
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddJson(g.get(), R"({"d":)" + deepest + "}"), JWT_OK);
    // The text with "sub" has to come first: GetSubject is expected to succeed after each merge,
    // and would report an absent claim if another text went before it.
    const char* const later[] = {
        R"({"sub":"alice.the.administrator@example.com"})",
        R"({"a_claim_name_that_is_long":"and.a.long.value.too"})",
        R"({"":"a.long.value.for.the.empty.name"})",
    };
    for (const char* text : later) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AddJson(g.get(), text), JWT_OK);
        const HostChar* sub = nullptr;
        EXPECT_EQ(g->GetSubject(&sub), JWT_OK);
        // Making a token writes out the whole set, the deep claim included, so this fails if the
        // set can be held but not encoded.
        EXPECT_FALSE(ExpectEncoded(g.get()).empty());
    }
    EXPECT_EQ(Claims(g.get()), R"({"":"a.long.value.for.the.empty.name","a_claim_name_that_is_long":"and.a.long.value.too","d":)" +
                                   deepest + R"(,"sub":"alice.the.administrator@example.com"})");
}

TEST(CustomClaimJson, AcceptedTexts)
{
    struct Case {
        const char* label;
        // A HostString and not a char pointer, because one row has a zero unit in the middle that
        // a plain C string could not carry through H.
        HostString json;
        const char* claims;
    };
    // AddJson gets only a pointer, so the text ends at the zero unit and reads {"w":1}. If the
    // module saw the rest, the trailing characters would make it refuse the text.
    HostString cutShort = H(R"({"w":1})");
    cutShort.push_back(0);
    cutShort += H("garbage");
    // The merge works on top-level names only. {"o":{"m":2}} puts a new object in place of
    // {"k":[1,2]} and the old member k is gone. Strings are replaced too, which the typed variants
    // refuse.
    const Case cases[] = {
        {"empty object changes nothing", H("{}"), kPopulatedClaims},
        {"white space around", H(" \n\t{ \"w\" : 1 }\r\n "),
         R"({"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice","w":1})"},
        {"leading byte-order mark", H(std::string(kByteOrderMark) + R"({"w":1})"),
         R"({"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice","w":1})"},
        {"host text ends at its first zero unit", cutShort,
         R"({"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice","w":1})"},
        {"replaces claims of every kind, registered ones too",
         H(R"({"sub":42,"exp":"later","f":null,"n":[5],"o":1.5,"s":{"t":"u"}})"),
         R"({"exp":"later","f":null,"n":[5],"o":1.5,"s":{"t":"u"},"sub":42})"},
        {"replaces a nested object whole", H(R"({"o":{"m":2}})"),
         R"({"exp":1700000000,"f":true,"n":5,"o":{"m":2},"s":"str","sub":"alice"})"},
        {"names that need escapes", H(R"({"a\"b":1,"tab\t":2})"),
         R"({"a\"b":1,"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice","tab\t":2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GeneratorPtr g = Populated();
        EXPECT_EQ(AddJson(g.get(), c.json.c_str()), JWT_OK);
        EXPECT_EQ(Claims(g.get()), c.claims);
    }
}

// Registered and custom claims share one set. Once "sub" holds 42, its own getter reports the
// wrong kind, while the integer overload asked for the name "sub" hands the number out.
TEST(CustomClaimJson, RegisteredClaimReplacedByAnotherKind)
{
    GeneratorPtr g = Populated();
    ASSERT_EQ(AddJson(g.get(), R"({"sub":42})"), JWT_OK);
    const HostChar* text = kUnwrittenText;
    EXPECT_EQ(g->GetSubject(&text), JWT_ERR_WRONG_KIND);
    EXPECT_EQ(text, kUnwrittenText);
    int32_t value = kUntouchedWord;
    EXPECT_EQ(GetInteger(g.get(), H("sub").c_str(), &value), JWT_OK);
    EXPECT_EQ(value, 42);
}

// Builds the expected token parts independently of the module: base64 with the URL alphabet and
// without padding, as tokens use it.
std::string Base64Url(const std::string& bytes)
{
    // Four characters for each started group of three bytes, and one more for the zero byte
    // EVP_EncodeBlock appends. The 14 bytes of {"alg":"none"} need 4 * 5 + 1 = 21.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    // The returned length leaves out the zero byte: 20 in that example. One padding character is
    // then stripped, which leaves 19.
    out.resize(static_cast<size_t>(written));
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& ch : out) {
        if (ch == '+')
            ch = '-';
        else if (ch == '/')
            ch = '_';
    }
    return out;
}

TEST(CustomClaimJson, OneMebibyteOfClaimsIsTaken)
{
    // Written sorted and compact, so the payload must equal it byte for byte.
    std::string json = "{";
    const std::string filler(100, 'v');
    // The zero-padded number makes byte order equal to counting order: k000009 sorts before
    // k000010, where unpadded names would not. Each member takes a little under 120 bytes, so the
    // loop ends after roughly nine thousand, well within six digits.
    for (int i = 0; json.size() < (1u << 20); ++i) {
        char name[16];
        snprintf(name, sizeof name, "k%06d", i);
        if (i > 0)
            json += ',';
        json += std::string("\"") + name + "\":\"" + filler + std::to_string(i) + "\"";
    }
    json += '}';
    ASSERT_GE(json.size(), 1u << 20);

    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddJson(g.get(), json), JWT_OK);
    EXPECT_EQ(Claims(g.get()), json);

    const HostChar* text = nullptr;
    ASSERT_EQ(GetText(g.get(), H("k001234").c_str(), &text), JWT_OK);
    // The number at the end of the value ties it to its name, so a lookup that landed on another
    // member would show.
    EXPECT_EQ(U8(text), filler + "1234");

    const HostChar* token = nullptr;
    ASSERT_EQ(g->GenerateToken(&token, true), JWT_OK);
    // No algorithm or key was set, so the header names none and the signature is empty, which is
    // why the token ends in a dot. The last argument of GenerateToken asks for the encoded form.
    EXPECT_EQ(U8(token), Base64Url(R"({"alg":"none"})") + "." + Base64Url(json) + ".");
}

// ---------------------------------------------------------------------------
// DeleteClaim: one claim, or every claim for a null or empty name; an absent
// name and a name that converts to nothing remove nothing.

TEST(CustomClaimDelete, RemovesOneClaimOrAll)
{
    struct Case {
        const char* label;
        const char* name;  // null: a null address
        const char* claims;
    };
    const std::string mark = kByteOrderMark;
    const std::string markThenN = mark + "n";
    const std::string twoMarks = mark + mark;
    // The two longer names are borrowed from the strings above, which must outlive the table. "k"
    // exists only inside "o", so it matches nothing. A mark before n is dropped and n goes; one or
    // two marks alone remove nothing, and are not taken for the empty name that would clear the
    // set.
    const Case cases[] = {
        {"null name", nullptr, "{}"},
        {"empty name", "", "{}"},
        {"custom claim", "n", R"({"":true,"exp":1700000000,"f":true,"o":{"k":[1,2]},"s":"str","sub":"alice"})"},
        {"registered claim", "sub", R"({"":true,"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str"})"},
        {"object claim", "o", R"({"":true,"exp":1700000000,"f":true,"n":5,"s":"str","sub":"alice"})"},
        {"absent name", "zzz", R"({"":true,"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice"})"},
        {"nested member name", "k", R"({"":true,"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice"})"},
        {"byte-order mark only", kByteOrderMark,
         R"({"":true,"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice"})"},
        {"byte-order mark then a name", markThenN.c_str(),
         R"({"":true,"exp":1700000000,"f":true,"o":{"k":[1,2]},"s":"str","sub":"alice"})"},
        {"two byte-order marks", twoMarks.c_str(),
         R"({"":true,"exp":1700000000,"f":true,"n":5,"o":{"k":[1,2]},"s":"str","sub":"alice"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GeneratorPtr g = Populated();
        // The claim with the empty name separates removing everything from removing just that
        // claim: an empty argument must leave {} and not the other claims.
        ASSERT_EQ(AddJson(g.get(), R"({"":true})"), JWT_OK);
        // The status is JWT_OK in all rows, so a caller cannot learn from it whether anything was
        // removed.
        EXPECT_EQ(DeleteClaim(g.get(), Text(c.name).get()), JWT_OK);
        EXPECT_EQ(Claims(g.get()), c.claims);
    }
}

TEST(CustomClaimDelete, EmptyNameClaimGoesOnlyWithEverything)
{
    GeneratorPtr g = NewGenerator();
    ASSERT_EQ(AddJson(g.get(), R"({"":"e","a":1})"), JWT_OK);
    ASSERT_EQ(DeleteClaim(g.get(), H("a").c_str()), JWT_OK);
    const HostChar* text = nullptr;
    // Deleting "a" must leave the claim under the empty name, which a null name still finds when
    // reading. The same argument given to DeleteClaim would clear the set.
    ASSERT_EQ(GetText(g.get(), nullptr, &text), JWT_OK);
    EXPECT_EQ(U8(text), "e");
    ASSERT_EQ(DeleteClaim(g.get(), H("").c_str()), JWT_OK);
    EXPECT_EQ(Claims(g.get()), "{}");
    text = kUnwrittenText;
    EXPECT_EQ(GetText(g.get(), nullptr, &text), JWT_ERR_NOT_FOUND);
    EXPECT_EQ(text, kUnwrittenText);
    EXPECT_EQ(DeleteClaim(g.get(), nullptr), JWT_OK) << "deleting from an empty set";
    EXPECT_EQ(Claims(g.get()), "{}");
}

TEST(CustomClaimDelete, EveryVariantStoresAgainAfterADelete)
{
    struct Case {
        const char* label;
        int32_t (*add)(IJWTGenerator* g, const HostChar* name);
        const char* stored;
    };
    const Case cases[] = {
        {"boolean", [](IJWTGenerator* g, const HostChar* n) { return AddBoolean(g, n, 1); }, "true"},
        {"integer", [](IJWTGenerator* g, const HostChar* n) { return AddInteger(g, n, 6); }, "6"},
        {"text", [](IJWTGenerator* g, const HostChar* n) { return AddText(g, n, H("new").c_str()); }, R"("new")"},
    };
    const char* const deletions[] = {"c", nullptr, ""};
    for (const char* deletion : deletions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (deletion == nullptr ? ", delete all by null"
                                                 : deletion[0] == '\0' ? ", delete all by empty name"
                                                                       : ", delete one"));
            GeneratorPtr g = NewGenerator();
            // The start value is a string because that is the one kind that blocks all three typed
            // variants. The refused add before the delete proves the block, so the later success
            // is due to the delete.
            ASSERT_EQ(AddJson(g.get(), R"({"c":"x"})"), JWT_OK);
            ASSERT_EQ(c.add(g.get(), H("c").c_str()), JWT_ERR_EXISTS);
            ASSERT_EQ(DeleteClaim(g.get(), Text(deletion).get()), JWT_OK);
            EXPECT_EQ(c.add(g.get(), H("c").c_str()), JWT_OK);
            EXPECT_EQ(Claims(g.get()), std::string(R"({"c":)") + c.stored + "}");
        }
    }

    // After everything is deleted, the JSON variant, two registered setters and the three typed
    // variants write the same names again. A trace of the old claims, such as the string under
    // "s", would make one of them report JWT_ERR_EXISTS.
    GeneratorPtr g = Populated();
    ASSERT_EQ(DeleteClaim(g.get(), nullptr), JWT_OK);
    EXPECT_EQ(AddJson(g.get(), R"({"o":{"again":true}})"), JWT_OK);
    EXPECT_EQ(g->SetSubject(H("bob").c_str()), JWT_OK);
    EXPECT_EQ(g->SetExpiration(1), JWT_OK);
    EXPECT_EQ(AddBoolean(g.get(), H("f").c_str(), 0), JWT_OK);
    EXPECT_EQ(AddInteger(g.get(), H("n").c_str(), 6), JWT_OK);
    EXPECT_EQ(AddText(g.get(), H("s").c_str(), H("again").c_str()), JWT_OK);
    EXPECT_EQ(Claims(g.get()), R"({"exp":1,"f":false,"n":6,"o":{"again":true},"s":"again","sub":"bob"})");
}

// ---------------------------------------------------------------------------
// Registered claims holding kinds that only the JSON variant brings in.

struct RegisteredClaim {
    const char* name;
    // The getter is called as setSlot + 1, so this holds only while setter and getter stay next to
    // each other in the table.
    int setSlot;  // its getter is the next slot
    bool text;
};

const RegisteredClaim kRegistered[] = {
    {"sub", 0, true}, {"iss", 2, true}, {"aud", 4, true}, {"exp", 6, false},
    {"nbf", 8, false}, {"iat", 10, false}, {"jti", 12, true},
};

// The argument type has to match the slot's signature: a host text pointer for text claims, and
// int32_t{77} to make the number exactly 32 bits wide. Both values must agree with SetValueJson,
// which gives their form in the dump.
int32_t SetRegistered(IJWTGenerator* g, const RegisteredClaim& claim)
{
    return claim.text ? CallSlot(g, claim.setSlot, H("set").c_str()) : CallSlot(g, claim.setSlot, int32_t{77});
}

const char* SetValueJson(const RegisteredClaim& claim) { return claim.text ? R"("set")" : "77"; }

TEST(RegisteredClaimKinds, SettersAndGettersMeetOtherKinds)
{
    struct Case {
        const char* kind;
        const char* value;
        bool textSetterReplaces;
        bool integerSetterReplaces;
        int32_t integerRead;  // what the integer getter hands out, if it is an integer
    };
    // The setters follow the overwrite rule of the typed variants: a text setter replaces anything
    // but a string, an integer setter only an integer whose low 32 bits are -1. So 4294967295
    // gives way to 77, while 42 and the real -1.0 do not.
    const Case cases[] = {
        {"integer", "42", true, false, 42},
        {"integer 2^32+5", "4294967301", true, false, 5},
        {"integer 2^32-1", "4294967295", true, true, -1},
        {"string", R"("text")", false, false, 0},
        {"true", "true", true, false, 0},
        {"false", "false", true, false, 0},
        {"object", R"({"k":1})", true, false, 0},
        {"array", R"(["a","b"])", true, false, 0},
        {"real", "1.5", true, false, 0},
        {"real -1.0", "-1.0", true, false, 0},
        {"null", "null", true, false, 0},
    };
    for (const RegisteredClaim& claim : kRegistered) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(claim.name) + " holding " + c.kind);
            GeneratorPtr g = NewGenerator();
            const std::string member = std::string("\"") + claim.name + "\":";
            ASSERT_EQ(AddJson(g.get(), "{" + member + c.value + "}"), JWT_OK);

            const bool isString = c.value[0] == '"';
            // The kind is worked out from the JSON text: what does not begin like a string,
            // container or word and has no decimal point counts as an integer. -1.0 is ruled out
            // by its point alone, so a new row for a real must be written with one; 1e3 would pass
            // for an integer.
            const bool isInteger = !isString && c.value[0] != '[' && c.value[0] != '{' && c.value[0] != 't' &&
                                   c.value[0] != 'f' && c.value[0] != 'n' && std::string(c.value).find('.') == std::string::npos;
            if (claim.text) {
                const HostChar* text = kUnwrittenText;
                // Text getters hand out strings only. Unlike the text overload of GetClaim, they
                // refuse an object with JWT_ERR_WRONG_KIND.
                EXPECT_EQ(CallSlot(g.get(), claim.setSlot + 1, &text), isString ? JWT_OK : JWT_ERR_WRONG_KIND);
                if (isString) {
                    EXPECT_EQ(U8(text), "text");
                } else {
                    EXPECT_EQ(text, kUnwrittenText);
                }
            } else {
                int32_t value = kUntouchedWord;
                EXPECT_EQ(CallSlot(g.get(), claim.setSlot + 1, &value), isInteger ? JWT_OK : JWT_ERR_WRONG_KIND);
                EXPECT_EQ(value, isInteger ? c.integerRead : kUntouchedWord);
            }

            const bool replaces = claim.text ? c.textSetterReplaces : c.integerSetterReplaces;
            // The setter runs after the getter, so a getter that altered the claim would show in
            // the status here or in the dump that follows.
            EXPECT_EQ(SetRegistered(g.get(), claim), replaces ? JWT_OK : JWT_ERR_EXISTS);
            EXPECT_EQ(Claims(g.get()), "{" + member + (replaces ? SetValueJson(claim) : c.value) + "}");
        }
    }
}

TEST(RegisteredClaimKinds, SetterWorksAgainAfterItsClaimIsDeleted)
{
    for (const RegisteredClaim& claim : kRegistered) {
        SCOPED_TRACE(claim.name);
        GeneratorPtr g = NewGenerator();
        // For "sub" this is {"a":1,"sub":"set"}. The name a sorts before all seven registered
        // names, "aud" included, so the text is also the expected dump.
        const std::string claims = std::string(R"({"a":1,")") + claim.name + "\":" + SetValueJson(claim) + "}";
        ASSERT_EQ(AddJson(g.get(), claims), JWT_OK);
        // Refused for text claims because "set" is a string, and for integer claims because 77
        // does not read as -1. After the delete the same call has to succeed and restore the set
        // byte for byte.
        ASSERT_EQ(SetRegistered(g.get(), claim), JWT_ERR_EXISTS);
        ASSERT_EQ(DeleteClaim(g.get(), H(claim.name).c_str()), JWT_OK);
        EXPECT_EQ(Claims(g.get()), R"({"a":1})");
        EXPECT_EQ(SetRegistered(g.get(), claim), JWT_OK);
        EXPECT_EQ(Claims(g.get()), claims);
    }
}

} // namespace
} // namespace jwtgen_test
