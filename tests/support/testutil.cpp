/*
 * Asks a generator for its token text and turns the result into strings that tests compare.
 * Generate makes the one call and pairs status with text; ExpectGenerated adds a test failure on
 * refusal, and TextOf or ClaimsOf flattens the pair for the public one-line forms.
 * ExpectPayloadBytes goes further, passing the encoded token through SplitToken and
 * Base64UrlDecode. SystemBytes and IsUtf8 work on plain strings and need no generator.
 */
#include "support/testutil.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "support/verify.h"

namespace jwtgen_test {
namespace {

struct Output {
    int32_t status;
    std::string text;
};

Output Generate(IJWTGenerator* generator, int32_t flag)
{
    const HostChar* text = nullptr;
    const int32_t status = CallSlot(generator, kGenerateToken, &text, flag);
    // The text pointer is read only after JWT_OK; on a refusal it may still be null, so the text
    // stays empty.
    return {status, status == JWT::JWT_OK ? U8(text) : std::string()};
}

Output ExpectGenerated(IJWTGenerator* generator, int32_t flag)
{
    Output out = Generate(generator, flag);
    EXPECT_EQ(out.status, JWT::JWT_OK) << (flag != 0 ? "no encoded token" : "no readable dump");
    return out;
}

std::string TextOf(const Output& out)
{
    return out.status == JWT::JWT_OK ? out.text : "status " + std::to_string(out.status);
}

std::string ClaimsOf(const Output& out)
{
    static const std::string kUnsignedHeader = R"({"alg":"none"}.)";
    if (out.status != JWT::JWT_OK)
        return TextOf(out);
    // A text shorter than the header also compares unequal, so the substr below starts within the
    // text.
    if (out.text.compare(0, kUnsignedHeader.size(), kUnsignedHeader) != 0)
        return "unexpected dump: " + out.text;
    return out.text.substr(kUnsignedHeader.size());
}

} // namespace

std::string Generated(IJWTGenerator* generator, int32_t flag) { return TextOf(Generate(generator, flag)); }
std::string Dump(IJWTGenerator* generator) { return Generated(generator, 0); }
std::string Encoded(IJWTGenerator* generator) { return Generated(generator, 1); }
std::string ExpectDump(IJWTGenerator* generator) { return TextOf(ExpectGenerated(generator, 0)); }
std::string ExpectEncoded(IJWTGenerator* generator) { return TextOf(ExpectGenerated(generator, 1)); }
std::string Claims(IJWTGenerator* generator) { return ClaimsOf(Generate(generator, 0)); }
std::string ExpectClaims(IJWTGenerator* generator) { return ClaimsOf(ExpectGenerated(generator, 0)); }

std::string ExpectPayloadBytes(IJWTGenerator* generator)
{
    const Output token = ExpectGenerated(generator, 1);
    if (token.status != JWT::JWT_OK)
        return std::string();
    TokenParts parts;
    if (!SplitToken(token.text, &parts)) {
        ADD_FAILURE() << "not a compact token: " << token.text;
        return std::string();
    }
    std::string payload;
    // A failed decode leaves payload untouched, so the result is then the empty string.
    EXPECT_TRUE(Base64UrlDecode(parts.payload, &payload)) << token.text;
    return payload;
}

SystemText SystemBytes(const std::string& utf8)
{
#if defined(_WIN32)
    // MultiByteToWideChar treats a zero length as an error, so empty text is answered here.
    if (utf8.empty())
        return {true, utf8};
    const int size = static_cast<int>(utf8.size());
    // Each conversion runs twice: with no output buffer it returns the size needed, then it fills
    // a buffer of that size. Explicit lengths keep a terminator out of the counts.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], units);
    // The UTF-8 code page takes neither the flag nor the report; the text
    // here is well-formed, so it converts exactly there.
    const UINT codePage = GetACP();
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* report = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int bytes = WideCharToMultiByte(codePage, flags, wide.data(), units, nullptr, 0, nullptr, report);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), units, &narrow[0], bytes, nullptr, report);
    return {bytes > 0 && usedDefault == FALSE, narrow};
#else
    return {true, utf8};
#endif
}

bool IsUtf8(const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        // Continuation bytes, the payload bits of the lead, the least code
        // point that needs this many bytes.
        size_t extra = 0;
        uint32_t cp = lead;
        uint32_t least = 0;
        // C0 and C1 could only begin overlong two-byte forms, so they fall through to the refusal
        // below, as do stray continuation bytes and F5 upwards.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            least = 0x10000;
        } else if (lead >= 0x80) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // Refuses what the lead byte alone cannot rule out: E0 80 80 gives 0, below 0x800; ED A0
        // 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace jwtgen_test
