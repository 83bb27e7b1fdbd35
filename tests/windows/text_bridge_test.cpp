// The host text bridge on the real Win32 conversions. Going in, text takes
// the system's ANSI code page exactly or not at all, so what a case expects
// depends on GetACP(). The expectations come from the platform: a text is
// exact when the code page's plain conversion reads back as the text, and
// its bytes are then that conversion's. A small table states the bytes of
// the characters that matter for code pages 1252 (Wine's under the C
// locale, and western Windows) and 932 (Wine's under ja_JP); the code pages
// that Wine never makes the ANSI one are reached through the seam's own
// per-code-page conversion.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "text/host_text.h"

namespace {

using JWT::HostChar;
using JWT::TextResult;
using Units = std::vector<uint16_t>;
using HostString = std::wstring;

HostString Host(const Units& units) { return HostString(units.begin(), units.end()); }

HostString Repeat(HostChar unit, size_t count) { return HostString(count, unit); }

// The conversion a case asks for: the plain one, or the one for secrets.
JWT::CNarrowText Narrow(const HostChar* text, bool secret)
{
    return secret ? JWT::HostToNarrowSecret(text) : JWT::HostToNarrow(text);
}

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char byte : bytes) {
        if (!out.empty())
            out += ' ';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

std::string UnitsHex(const HostString& text)
{
    std::string out;
    char unit[8];
    for (const HostChar c : text) {
        snprintf(unit, sizeof unit, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

struct NarrowCase {
    const char* what;
    bool null;         // pass a null pointer instead of the units
    HostString text;
    bool converts;     // false: no narrow text comes out
    std::string cp1252;
    std::string utf8;  // for code page 65001
};

// Cases whose result is the same in every ANSI code page.
std::vector<NarrowCase> PortableCases()
{
    std::string ascii;
    Units asciiUnits;
    for (int c = 1; c < 0x80; ++c) {
        ascii += static_cast<char>(c);
        asciiUnits.push_back(static_cast<uint16_t>(c));
    }
    const std::string longText(65536, 'z');
    return {
        {"null text", true, {}, true, "", ""},
        {"empty text", false, {}, true, "", ""},
        {"plain ASCII", false, L"ab", true, "ab", "ab"},
        {"every ASCII character", false, Host(asciiUnits), true, ascii, ascii},
        {"U+FEFF mark dropped", false, Host({0xFEFF, 'a', 'b'}), true, "ab", "ab"},
        {"U+FFFE mark dropped", false, Host({0xFFFE, 'a', 'b'}), true, "ab", "ab"},
        {"only U+FEFF", false, Host({0xFEFF}), false, "", ""},
        {"only U+FFFE", false, Host({0xFFFE}), false, "", ""},
        {"64 Ki units", false, Repeat('z', 65536), true, longText, longText},
    };
}

void ExpectNarrow(const std::vector<NarrowCase>& cases, UINT codePage)
{
    for (const NarrowCase& c : cases) {
        for (const bool secret : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (secret ? ", secret" : ""));
            const std::string& expected = codePage == 65001 ? c.utf8 : c.cp1252;
            const JWT::CNarrowText narrow = Narrow(c.null ? nullptr : c.text.c_str(), secret);
            if (!c.converts) {
                EXPECT_EQ(narrow.result(), TextResult::NoText);
                EXPECT_EQ(narrow.get(), nullptr);
                continue;
            }
            ASSERT_EQ(narrow.result(), TextResult::Ok);
            ASSERT_NE(narrow.get(), nullptr);
            EXPECT_EQ(narrow.size(), expected.size());
            EXPECT_EQ(narrow.get()[narrow.size()], '\0') << "terminator in place";
            EXPECT_EQ(Hex(std::string(narrow.get(), narrow.size())), Hex(expected));
        }
    }
}

TEST(HostToNarrow, PortableCases)
{
    ExpectNarrow(PortableCases(), GetACP());
}

// Texts beyond ASCII: characters that some code pages hold and others
// replace by a best fit or the default character, marks that are not
// dropped, and lone or reversed surrogates.
std::vector<HostString> NonAsciiTexts()
{
    return {
        Host({0x00E9}),                  // e acute
        Host({0x20AC}),                  // euro sign
        Host({0xFEFF, 0xFEFF, 'a'}),     // second mark kept as a character
        Host({'a', 0xFEFF}),             // mark not first
        Host({0x00FF, 'a'}),             // U+00FF is no mark
        Host({0xFEFE, 'a'}),             // nor is U+FEFE
        Host({0x0100}),                  // A macron: best fit "A" in 1252
        Host({0x221E}),                  // infinity: best fit "8" in 1252
        Host({0x65E5, 0x672C}),          // Japan
        Host({0x4E2D, 0x56FD}),          // China
        Host({'?', '?'}),
        Host({0xD83D, 0xDE00}),          // astral character
        Host({0xD800, 'a'}),             // lone high surrogate
        Host({'a', 0xDC00}),             // lone low surrogate
        Host({0xDE00, 0xD83D}),          // reversed pair
        Host({'x', 'y', 0x00E9, 'z'}),
    };
}

// What the code page makes of text when it is exact: its plain conversion,
// provided that reads back as the text. Empty with false otherwise.
bool ExactInCodePage(UINT codePage, const HostString& text, std::string* bytes)
{
    const int units = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    bytes->assign(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, 0, text.data(), units, &(*bytes)[0], size, nullptr, nullptr) != size)
        return false;
    const int back = MultiByteToWideChar(codePage, 0, bytes->data(), size, nullptr, 0);
    if (back != units)
        return false;
    HostString again(static_cast<size_t>(back), L'\0');
    MultiByteToWideChar(codePage, 0, bytes->data(), size, &again[0], back);
    return again == text;
}

TEST(HostToNarrow, NonAsciiTextIsExactOrRefused)
{
    const UINT codePage = GetACP();
    for (const HostString& text : NonAsciiTexts()) {
        for (const bool secret : {false, true}) {
            SCOPED_TRACE(testing::Message() << "code page " << codePage << ", " << UnitsHex(text)
                                            << (secret ? ", secret" : ""));
            std::string expected;
            const bool exact = ExactInCodePage(codePage, text, &expected);
            const JWT::CNarrowText narrow = Narrow(text.c_str(), secret);
            if (!exact) {
                EXPECT_EQ(narrow.result(), TextResult::NoText);
                EXPECT_EQ(narrow.get(), nullptr);
                continue;
            }
            ASSERT_EQ(narrow.result(), TextResult::Ok);
            EXPECT_EQ(Hex(std::string(narrow.get(), narrow.size())), Hex(expected));
        }
    }
}

// The characters that matter, byte for byte. "" stands for a refusal.
struct CodePageCase {
    const char* what;
    HostString text;
    const char* cp1252;
    const char* cp932;
};

const CodePageCase kCodePageCases[] = {
    {"Japan", Host({0x65E5, 0x672C}), "", "\x93\xFA\x96\x7B"},
    {"China", Host({0x4E2D, 0x56FD}), "", "\x92\x86\x8D\x91"},
    {"infinity", Host({0x221E}), "", "\x81\x87"},
    {"two question marks", Host({'?', '?'}), "??", "??"},
    {"e acute", Host({0x00E9}), "\xE9", ""},
    {"A macron", Host({0x0100}), "", ""},
    {"lone high surrogate", Host({'k', 0xD800}), "", ""},
    {"lone low surrogate", Host({0xDC00, 'k'}), "", ""},
    {"reversed pair", Host({0xDE00, 0xD83D}), "", ""},
};

TEST(HostToNarrow, TheCharactersThatMatter)
{
    const UINT codePage = GetACP();
    if (codePage != 1252 && codePage != 932)
        GTEST_SKIP() << "no table for ANSI code page " << codePage;
    for (const CodePageCase& c : kCodePageCases) {
        SCOPED_TRACE(c.what);
        const std::string expected = codePage == 1252 ? c.cp1252 : c.cp932;
        const JWT::CNarrowText narrow = JWT::HostToNarrowSecret(c.text.c_str());
        if (expected.empty()) {
            EXPECT_EQ(narrow.get(), nullptr);
            EXPECT_EQ(narrow.result(), TextResult::NoText);
        } else {
            ASSERT_NE(narrow.get(), nullptr);
            EXPECT_EQ(Hex(std::string(narrow.get(), narrow.size())), Hex(expected));
        }
    }
}

TEST(HostToNarrow, CodePageAsWineSetsIt)
{
    // The table above assumes Wine's choice for the locale.
    const char* lang = getenv("LC_ALL");
    if (lang == nullptr || *lang == '\0')
        lang = getenv("LANG");
    if (lang != nullptr && strncmp(lang, "ja_JP", 5) == 0) {
        EXPECT_EQ(GetACP(), 932u);
        return;
    }
    if (lang != nullptr && strcmp(lang, "C") != 0 && strcmp(lang, "C.UTF-8") != 0)
        GTEST_SKIP() << "locale " << lang;
    EXPECT_EQ(GetACP(), 1252u);
}

} // namespace

// The seam's conversion for a named code page (platform_win32.cpp).
namespace JWT {
namespace Platform {
int32_t WideToCodePage(uint32_t codePage, const HostChar* source, int32_t sourceUnits, char* target,
                       int32_t targetBytes);
} // namespace Platform
} // namespace JWT

namespace {

// The seam's conversion in the code pages Wine never makes the ANSI one, as
// the measuring and the writing call a caller makes. "" stands for a
// refusal: the UTF-8 code page (strict flags, no used-default report) and
// UTF-7 (no flags at all: converted back and compared) refuse lone and
// reversed surrogates and nothing else.
std::string Convert(UINT codePage, const HostString& text)
{
    const int32_t units = static_cast<int32_t>(text.size());
    const int32_t size = JWT::Platform::WideToCodePage(codePage, text.data(), units, nullptr, 0);
    if (size <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (JWT::Platform::WideToCodePage(codePage, text.data(), units, &bytes[0], size) != size)
        return std::string();
    return bytes;
}

TEST(CodePageSeam, Utf8AndUtf7AreExactOrRefused)
{
    const struct {
        const char* what;
        HostString text;
        const char* utf8;
        const char* utf7;
    } cases[] = {
        {"Japan", Host({0x65E5, 0x672C}), "\xE6\x97\xA5\xE6\x9C\xAC", "+ZeVnLA-"},
        {"infinity", Host({0x221E}), "\xE2\x88\x9E", "+Ih4-"},
        {"astral character", Host({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80", "+2D3eAA-"},
        {"ASCII", Host({'a', 'b'}), "ab", "ab"},
        {"lone high surrogate", Host({'a', 0xD800}), "", ""},
        {"lone low surrogate", Host({0xDC00}), "", ""},
        {"reversed pair", Host({0xDE00, 0xD83D}), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Hex(Convert(CP_UTF8, c.text)), Hex(c.utf8));
        EXPECT_EQ(Hex(Convert(CP_UTF7, c.text)), Hex(c.utf7));
    }
}

struct HostCase {
    const char* what;
    const char* text;  // null: a null pointer
    size_t length;
    bool converts;
};

TEST(NarrowToHost, OnlyAsciiComesBack)
{
    std::string ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    const std::string longText(65536, 'q');
    const HostCase cases[] = {
        {"one byte", "a", 1, true},
        {"null text", nullptr, 0, false},
        {"empty text", "", 0, false},
        {"UTF-8 of e acute", "\xC3\xA9", 2, false},
        {"high byte last", "abc\x80", 4, false},
        {"byte 0xFF", "\xFF", 1, false},
        {"explicit length shorter than the text", "abc", 2, true},
        {"every ASCII character", ascii.c_str(), ascii.size(), true},
        {"64 Ki bytes", longText.c_str(), longText.size(), true},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.what);
        const JWT::CHostText host = JWT::NarrowToHost(c.text, c.length);
        if (!c.converts) {
            EXPECT_EQ(host.get(), nullptr);
            EXPECT_EQ(host.result(), TextResult::NoText);
            continue;
        }
        ASSERT_NE(host.get(), nullptr);
        ASSERT_EQ(JWT::HostLength(host.get()), c.length);
        for (size_t i = 0; i < c.length; ++i)
            ASSERT_EQ(static_cast<uint16_t>(host.get()[i]), static_cast<unsigned char>(c.text[i])) << "at " << i;
    }
    const JWT::CHostText whole = JWT::NarrowToHost("xyz");
    ASSERT_NE(whole.get(), nullptr);
    EXPECT_EQ(HostString(whole.get()), L"xyz");
}

// A result buffer and a key slot as the implementation holds them.
class Buffers : public testing::Test {
protected:
    ~Buffers() override
    {
        free(m_result);
        JWT::ReleaseSecretHostText(m_slot);
    }
    HostChar* m_result = nullptr;
    HostChar* m_slot = nullptr;
};

// An owned host text, as the result buffer takes it over.
JWT::CHostText Owned(const HostString& text)
{
    HostChar* copy = static_cast<HostChar*>(calloc(text.size() + 1, sizeof(HostChar)));
    if (copy != nullptr)
        memcpy(copy, text.c_str(), text.size() * sizeof(HostChar));
    return JWT::CHostText(JWT::COwned<HostChar>(copy, text.size()));
}

TEST_F(Buffers, StoreResultTextReplacesOnlyWithText)
{
    ASSERT_EQ(JWT::StoreResultText(m_result, Owned(L"first")), TextResult::Ok);
    const HostChar* first = m_result;
    EXPECT_EQ(HostString(first), L"first");

    EXPECT_EQ(JWT::StoreResultText(m_result, JWT::CHostText()), TextResult::NoText);
    EXPECT_EQ(JWT::StoreResultText(m_result, Owned(L"")), TextResult::NoText);
    EXPECT_EQ(m_result, first);
    EXPECT_EQ(HostString(m_result), L"first") << "a refused store leaves the handed-out text";

    const HostString marked = Host({0xFEFF, 's'});
    ASSERT_EQ(JWT::StoreResultText(m_result, Owned(marked)), TextResult::Ok);
    EXPECT_EQ(HostString(m_result), marked) << "stored exactly, mark included";
}

TEST_F(Buffers, CopyHostTextIsExact)
{
    EXPECT_EQ(JWT::CopyHostText(m_slot, nullptr), nullptr);
    EXPECT_EQ(JWT::CopyHostText(m_slot, L""), nullptr);
    EXPECT_EQ(m_slot, nullptr);

    const HostString marked = Host({0xFEFF, 'k', 0xD800});
    const HostChar* copy = JWT::CopyHostText(m_slot, marked.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, m_slot);
    EXPECT_EQ(HostString(m_slot), marked);

    EXPECT_EQ(JWT::CopyHostText(m_slot, L""), nullptr);
    EXPECT_EQ(m_slot, copy) << "an empty source leaves the slot";

    ASSERT_NE(JWT::CopyHostText(m_slot, m_slot), nullptr);
    EXPECT_EQ(HostString(m_slot), marked) << "the slot's own text copied intact";
}

TEST_F(Buffers, HandOutTextWritesOnlyOnSuccess)
{
    const HostChar* out = nullptr;
    ASSERT_EQ(JWT::HandOutText(m_result, "abc", 3, &out), JWT::JWT_OK);
    EXPECT_EQ(out, m_result);
    EXPECT_EQ(HostString(out), L"abc");

    const HostChar* untouched = L"untouched";
    const HostChar* second = untouched;
    EXPECT_EQ(JWT::HandOutText(m_result, "\xC3\xA9", 2, &second), JWT::JWT_ERR_TEXT);
    EXPECT_EQ(JWT::HandOutText(m_result, "", 0, &second), JWT::JWT_ERR_TEXT);
    EXPECT_EQ(second, untouched);
    EXPECT_EQ(m_result, out);
    EXPECT_EQ(HostString(out), L"abc");
}

} // namespace
