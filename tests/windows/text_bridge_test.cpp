// The host text bridge on the real Win32 conversions. Going in, text takes
// the system's ANSI code page, so what a case expects depends on GetACP():
// each case states its bytes for code page 1252 (Wine's under the C and
// C.UTF-8 locales, and western Windows) and for 65001 (the UTF-8 ANSI code
// page, which the portable layer stands for elsewhere).
#include <stdint.h>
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

// Cases whose bytes are the code page's: non-ASCII characters, replacements,
// and marks that are not dropped.
std::vector<NarrowCase> CodePageCases()
{
    return {
        {"e acute", false, Host({0x00E9}), true, "\xE9", "\xC3\xA9"},
        {"euro sign", false, Host({0x20AC}), true, "\x80", "\xE2\x82\xAC"},
        {"second mark kept", false, Host({0xFEFF, 0xFEFF, 'a'}), true, "?a", "\xEF\xBB\xBF" "a"},
        {"mark not first kept", false, Host({'a', 0xFEFF}), true, "a?", "a\xEF\xBB\xBF"},
        {"U+00FF is no mark", false, Host({0x00FF, 'a'}), true, "\xFF" "a", "\xC3\xBF" "a"},
        {"U+FEFE is no mark", false, Host({0xFEFE, 'a'}), true, "?a", "\xEF\xBB\xBE" "a"},
        {"best fit", false, Host({0x0100}), true, "A", "\xC4\x80"},
        {"missing character", false, Host({0x4E2D}), true, "?", "\xE4\xB8\xAD"},
        {"astral character", false, Host({0xD83D, 0xDE00}), true, "??", "\xF0\x9F\x98\x80"},
        {"lone surrogate", false, Host({0xD800, 'a'}), true, "?a", "\xEF\xBF\xBD" "a"},
    };
}

void ExpectNarrow(const std::vector<NarrowCase>& cases, UINT codePage)
{
    for (const NarrowCase& c : cases) {
        for (const bool secret : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (secret ? ", secret" : ""));
            const std::string& expected = codePage == 65001 ? c.utf8 : c.cp1252;
            const JWT::NarrowText narrow = JWT::HostToNarrow(c.null ? nullptr : c.text.c_str(), secret);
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

TEST(HostToNarrow, CodePageCases)
{
    const UINT codePage = GetACP();
    if (codePage != 1252 && codePage != 65001)
        GTEST_SKIP() << "no expectations for ANSI code page " << codePage;
    ExpectNarrow(CodePageCases(), codePage);
}

TEST(HostToNarrow, CodePageAsWineSetsIt)
{
    // The code page cases above assume Wine's choice for the C locale.
    const char* lang = getenv("LC_ALL");
    if (lang == nullptr || *lang == '\0')
        lang = getenv("LANG");
    if (lang != nullptr && strcmp(lang, "C") != 0 && strcmp(lang, "C.UTF-8") != 0)
        GTEST_SKIP() << "locale " << lang;
    EXPECT_EQ(GetACP(), 1252u);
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
        const JWT::HostText host = JWT::NarrowToHost(c.text, c.length);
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
    const JWT::HostText whole = JWT::NarrowToHost("xyz");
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
JWT::HostText Owned(const HostString& text)
{
    HostChar* copy = static_cast<HostChar*>(calloc(text.size() + 1, sizeof(HostChar)));
    if (copy != nullptr)
        memcpy(copy, text.c_str(), text.size() * sizeof(HostChar));
    return JWT::HostText(copy);
}

TEST_F(Buffers, StoreResultTextReplacesOnlyWithText)
{
    ASSERT_EQ(JWT::StoreResultText(m_result, Owned(L"first")), TextResult::Ok);
    const HostChar* first = m_result;
    EXPECT_EQ(HostString(first), L"first");

    EXPECT_EQ(JWT::StoreResultText(m_result, JWT::HostText()), TextResult::NoText);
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
