// The portable conversion layer that stands in for the Win32 calls away
// from Windows, against those calls themselves: for UTF-8 it must give the
// same counts and the same bytes (or code units), fail where they fail, and
// refuse a target one short of the result as they do. Going to UTF-8 its
// model is the strict call, WideCharToMultiByte(CP_UTF8,
// WC_ERR_INVALID_CHARS): invalid input (a lone or reversed surrogate) is
// refused, never replaced. The layer is built into this program under the
// namespace JWT::PortablePlatform.
#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <jwtgen/jwtgen.h>

namespace JWT {
namespace PortablePlatform {
int32_t WideToAnsi(const HostChar* source, int32_t sourceUnits, char* target, int32_t targetBytes);
int32_t Utf8ToWide(const char* source, int32_t sourceBytes, HostChar* target, int32_t targetUnits);
} // namespace PortablePlatform
} // namespace JWT

namespace {

using JWT::HostChar;
using Units = std::vector<HostChar>;
using Bytes = std::string;

// A small deterministic generator, so that a failure names a text that the
// next run produces again.
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }

private:
    uint32_t m_state;
};

HostChar Unit(uint32_t value) { return static_cast<HostChar>(value); }

// A text of exactly `length` code units drawn from every class that the
// conversion treats apart.
Units RandomText(Random& random, size_t length)
{
    Units text;
    while (text.size() < length) {
        switch (random.Below(10)) {
        case 0: text.push_back(Unit(random.Below(0x80))); break;                      // ASCII, NUL included
        case 1: text.push_back(Unit(0x80 + random.Below(0x780))); break;              // two-byte range
        case 2: text.push_back(Unit(0x800 + random.Below(0xD000))); break;            // BMP below surrogates
        case 3: text.push_back(Unit(0xE000 + random.Below(0x2000))); break;           // BMP above surrogates
        case 4: {                                                                     // marks and non-characters
            static const uint32_t kSpecial[] = {0xFEFF, 0xFFFE, 0xFFFF, 0xFFFD, 0xFDD0};
            text.push_back(Unit(kSpecial[random.Below(5)]));
            break;
        }
        case 5:                                                                       // astral, as a pair
        case 6:
            text.push_back(Unit(0xD800 + random.Below(0x400)));
            if (text.size() < length)
                text.push_back(Unit(0xDC00 + random.Below(0x400)));
            break;
        case 7: text.push_back(Unit(0xD800 + random.Below(0x400))); break;            // lone high
        case 8: text.push_back(Unit(0xDC00 + random.Below(0x400))); break;            // lone low
        default:                                                                      // reversed pair
            text.push_back(Unit(0xDC00 + random.Below(0x400)));
            if (text.size() < length)
                text.push_back(Unit(0xD800 + random.Below(0x400)));
            break;
        }
    }
    return text;
}

std::vector<Units> WideCorpus()
{
    std::vector<Units> corpus = {
        {},
        {'a'},
        {0xFEFF},
        {0xFFFE},
        {0xFEFF, 'a', 'b'},
        {0xFFFE, 'a', 'b'},
        {'a', 0xD800},              // high surrogate at the end
        {0xDC00, 'a'},              // low surrogate at the start
        {0xDC00, 0xD800},           // reversed pair
        {0xD800, 0xD800, 0xDC00},   // high, then a whole pair
        {0xD800, 0xDC00},           // U+10000
        {0xDBFF, 0xDFFF},           // U+10FFFF
        {0x007F, 0x0080, 0x07FF, 0x0800, 0xFFFF},
        {0x0000, 'a', 0x0000},
    };
    static const size_t kLengths[] = {1, 2, 3, 4, 5, 7, 8, 15, 16, 31, 64, 127, 255, 256, 1000, 4095, 4096, 16384, 65535, 65536};
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        Random random(seed);
        for (size_t length : kLengths)
            corpus.push_back(RandomText(random, length));
    }
    return corpus;
}

std::string Describe(const Units& text)
{
    std::string out = std::to_string(text.size()) + " units:";
    char buffer[8];
    for (size_t i = 0; i < text.size() && i < 12; ++i) {
        snprintf(buffer, sizeof buffer, " %04X", static_cast<unsigned>(text[i]));
        out += buffer;
    }
    if (text.size() > 12)
        out += " ...";
    return out;
}

std::string Describe(const Bytes& text)
{
    std::string out = std::to_string(text.size()) + " bytes:";
    char buffer[8];
    for (size_t i = 0; i < text.size() && i < 16; ++i) {
        snprintf(buffer, sizeof buffer, " %02X", static_cast<unsigned char>(text[i]));
        out += buffer;
    }
    if (text.size() > 16)
        out += " ...";
    return out;
}

int32_t Count(size_t size) { return static_cast<int32_t>(size); }

bool IsLowSurrogate(HostChar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS) and the layer, one text.
void CompareToUtf8(const Units& text)
{
    SCOPED_TRACE(Describe(text));
    const HostChar* source = text.empty() ? L"" : text.data();
    const int32_t units = Count(text.size());
    constexpr DWORD kStrict = WC_ERR_INVALID_CHARS;

    const int windows = WideCharToMultiByte(CP_UTF8, kStrict, source, units, nullptr, 0, nullptr, nullptr);
    const int32_t portable = JWT::PortablePlatform::WideToAnsi(source, units, nullptr, 0);
    ASSERT_EQ(portable, windows) << "measured sizes differ";
    if (windows <= 0)
        return;

    Bytes expected(static_cast<size_t>(windows), '\0');
    Bytes actual(static_cast<size_t>(windows), '\0');
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, kStrict, source, units, &expected[0], windows, nullptr, nullptr), windows);
    ASSERT_EQ(JWT::PortablePlatform::WideToAnsi(source, units, &actual[0], windows), windows);
    ASSERT_EQ(actual, expected) << "bytes differ: windows " << Describe(expected) << "; portable " << Describe(actual);

    if (windows > 1) {
        Bytes shortTarget(static_cast<size_t>(windows), '\0');
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, kStrict, source, units, &shortTarget[0], windows - 1, nullptr, nullptr),
                  0);
        EXPECT_EQ(JWT::PortablePlatform::WideToAnsi(source, units, &shortTarget[0], windows - 1), 0);
    }
}

// MultiByteToWideChar(CP_UTF8) and the layer, one text.
void CompareFromUtf8(const Bytes& text)
{
    SCOPED_TRACE(Describe(text));
    const char* source = text.c_str();
    const int32_t bytes = Count(text.size());

    const int windows = MultiByteToWideChar(CP_UTF8, 0, source, bytes, nullptr, 0);
    const int32_t portable = JWT::PortablePlatform::Utf8ToWide(source, bytes, nullptr, 0);
    ASSERT_EQ(portable, windows) << "measured sizes differ";
    if (windows <= 0)
        return;

    Units expected(static_cast<size_t>(windows), 0);
    Units actual(static_cast<size_t>(windows), 0);
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, bytes, expected.data(), windows), windows);
    ASSERT_EQ(JWT::PortablePlatform::Utf8ToWide(source, bytes, actual.data(), windows), windows);
    ASSERT_EQ(Describe(actual), Describe(expected));
    ASSERT_TRUE(actual == expected) << "code units differ beyond the first shown";

    // A target one short fails as a whole. Wine's MultiByteToWideChar
    // instead returns the units that fit when the cut splits a surrogate
    // pair, so the two are compared only where the cut falls elsewhere.
    const bool cutSplitsPair = windows > 1 && IsLowSurrogate(expected[static_cast<size_t>(windows) - 1]);
    if (windows > 1 && !cutSplitsPair) {
        Units shortTarget(static_cast<size_t>(windows), 0);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, bytes, shortTarget.data(), windows - 1), 0);
        EXPECT_EQ(JWT::PortablePlatform::Utf8ToWide(source, bytes, shortTarget.data(), windows - 1), 0);
    }
    if (cutSplitsPair) {
        Units shortTarget(static_cast<size_t>(windows), 0);
        EXPECT_EQ(JWT::PortablePlatform::Utf8ToWide(source, bytes, shortTarget.data(), windows - 1), 0);
    }
}

TEST(PortableLayer, WideToUtf8MatchesWideCharToMultiByte)
{
    size_t refused = 0;
    for (const Units& text : WideCorpus()) {
        CompareToUtf8(text);
        if (!text.empty() && JWT::PortablePlatform::WideToAnsi(text.data(), Count(text.size()), nullptr, 0) == 0)
            ++refused;
    }
    // The corpus holds lone surrogates enough that refusals are compared too.
    EXPECT_GT(refused, 10u);
}

// The UTF-8 of the same corpus as Windows writes it: well-formed text,
// U+FFFD in place of every lone surrogate.
TEST(PortableLayer, WellFormedUtf8MatchesMultiByteToWideChar)
{
    for (const Units& text : WideCorpus()) {
        const int32_t units = Count(text.size());
        const int size = units > 0 ? WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr) : 0;
        Bytes utf8(static_cast<size_t>(size), '\0');
        if (size > 0) {
            ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), units, &utf8[0], size, nullptr, nullptr), size);
        }
        CompareFromUtf8(utf8);
    }
}

// Ill-formed UTF-8: one U+FFFD for each byte that cannot start or continue
// a sequence, and one for a sequence cut short, as Windows 10 does.
//
// Wine is no reference for all of it. A lead whose next byte cannot
// continue it, at the end of the text (E0 C0), is one replaced character
// there but two, as the layer has it, in Windows 10; and for an overlong or
// surrogate form with well-formed continuation bytes (E0 80 80, ED A0 80)
// Wine replaces the lead and the first continuation byte as one character
// where the layer replaces each byte. The module never hands such text to
// the conversion (only ASCII comes back), so those forms are left out and
// the first is checked against Windows 10's result.
TEST(PortableLayer, IllFormedUtf8MatchesMultiByteToWideChar)
{
    const Bytes cases[] = {
        "\x80",
        "\xBF" "a",
        "\x82\xA0\x82\xA2\x82",
        "\xC0",
        "\xC0\xC0\x80",
        "\xC1\xBF",
        "\xC2",
        "\xC2" "a",
        "\xE0\x20\xC0",
        "\xE0\xA0",
        "\xE2\x82",
        "\xE6",
        "\xF0\x90\x80",
        "\xF5\x80\x80\x80",
        "\xF8\xA3\xA3\xA3\xA3",
        "\xFC\xA3\xA3\xA3\xA3\xA3",
        "\xFE\xA3\xA3\xA3\xA3\xA3\xA3",
        "\xFF\xA3\xA3\xA3\xA3\xA3\xA3\xA3",
        "\xFF\xFE" "ab",
        "\xEF\xBB\xBF" "ab",
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xC3",
    };
    for (const Bytes& text : cases)
        CompareFromUtf8(text);

    const char cut[] = "\xE0\xC0";
    HostChar units[4] = {};
    ASSERT_EQ(JWT::PortablePlatform::Utf8ToWide(cut, 2, units, 4), 2);
    EXPECT_EQ(units[0], 0xFFFD);
    EXPECT_EQ(units[1], 0xFFFD);
}

} // namespace
