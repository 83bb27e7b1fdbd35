#include "support/testutil.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(Base64UrlDecode(parts.payload, &payload)) << token.text;
    return payload;
}

} // namespace jwtgen_test
