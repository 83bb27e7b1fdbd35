// The main path end to end: claims in, a token out.
#include <gtest/gtest.h>

#include "support/module.h"

namespace jwtgen_test {
namespace {

TEST(Smoke, SignsAnHs256TokenWithRegisteredClaims)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->SetSubject(H("alice").c_str()), JWT::JWT_OK);
    EXPECT_EQ(generator->SetExpiration(1700000000), JWT::JWT_OK);
    EXPECT_EQ(generator->AddClaim(H("admin").c_str(), true), JWT::JWT_OK);
    EXPECT_EQ(generator->SetKey(H("secret").c_str()), JWT::JWT_OK);
    EXPECT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT::JWT_OK);

    const HostChar* dump = nullptr;
    ASSERT_EQ(generator->GenerateToken(&dump, false), JWT::JWT_OK);
    EXPECT_EQ(U8(dump), R"({"typ":"JWT","alg":"HS256"}.{"admin":true,"exp":1700000000,"sub":"alice"})");

    const HostChar* token = nullptr;
    ASSERT_EQ(generator->GenerateToken(&token, true), JWT::JWT_OK);
    // Computed with: printf '%s' "$input" | openssl dgst -sha256 -hmac secret -binary | basenc --base64url
    EXPECT_EQ(U8(token), "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9."
                         "eyJhZG1pbiI6dHJ1ZSwiZXhwIjoxNzAwMDAwMDAwLCJzdWIiOiJhbGljZSJ9."
                         "3Zd_GYmQO9iEQh-kKE99G4QUbcia3A3IRThL6DgB6qE");
}

} // namespace
} // namespace jwtgen_test
