// A host with a Jansson and a libjwt of its own, loaded with their symbols
// global before it loads the module (as a program linked against them, or a
// plug-in host, would have them): the module keeps to the copies inside it,
// and its tokens are right. The host's Jansson counts every allocation it
// makes, so a module whose calls reached it, or reached the host's libjwt,
// which allocates through it, would show in the count.
#include <dlfcn.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "support/module.h"
#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

size_t g_hostJsonAllocations = 0;

void* CountedMalloc(size_t size)
{
    ++g_hostJsonAllocations;
    return malloc(size);
}

// The system's shared libraries, as the host's own.
struct HostLibraries {
    void* jansson = nullptr;
    void* jwt = nullptr;
};

class ForeignLibraries : public ::testing::Test {
protected:
    // Before the module is loaded, once for the program.
    static void SetUpTestSuite()
    {
        s_host.jansson = dlopen("libjansson.so.4", RTLD_NOW | RTLD_GLOBAL);
        s_host.jwt = dlopen("libjwt.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (s_host.jansson == nullptr)
            return;
        using SetAllocFn = void (*)(void* (*)(size_t), void (*)(void*));
        auto setAlloc = reinterpret_cast<SetAllocFn>(dlsym(s_host.jansson, "json_set_alloc_funcs"));
        if (setAlloc != nullptr)
            setAlloc(CountedMalloc, free);
    }

    void SetUp() override
    {
        if (s_host.jansson == nullptr || s_host.jwt == nullptr)
            GTEST_SKIP() << "the system's libjansson.so.4 and libjwt.so.0 are not installed";
    }

    static HostLibraries s_host;
};

HostLibraries ForeignLibraries::s_host;

TEST_F(ForeignLibraries, TheModuleSignsWithItsOwnCopies)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_NE(generator, nullptr);
    ASSERT_EQ(generator->SetSubject(H("alice").c_str()), JWT_OK);
    ASSERT_EQ(generator->AddClaim(H(R"({"email":"alice.the.administrator@example.com","groups":["a","b"]})").c_str()),
              JWT_OK);
    ASSERT_EQ(generator->SetKey(H("secret").c_str()), JWT_OK);
    ASSERT_EQ(generator->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_OK);
    const std::string token = ExpectEncoded(generator.get());

    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts)) << token;
    std::string payload;
    ASSERT_TRUE(Base64UrlDecode(parts.payload, &payload));
    EXPECT_EQ(payload, R"({"email":"alice.the.administrator@example.com","groups":["a","b"],"sub":"alice"})");
    EXPECT_EQ(parts.signature, Base64UrlEncode(HmacOf(EVP_sha256(), "secret", parts.signingInput)));
    EXPECT_EQ(g_hostJsonAllocations, 0u) << "the module's calls reached the host's Jansson or libjwt";
}

// The count sees the host's Jansson: without this the test above could pass
// with a count that never moves.
TEST_F(ForeignLibraries, TheHostsJanssonCounts)
{
    using LoadsFn = void* (*)(const char*, size_t, void*);
    using DecrefFn = void (*)(void*);
    auto loads = reinterpret_cast<LoadsFn>(dlsym(s_host.jansson, "json_loads"));
    auto del = reinterpret_cast<DecrefFn>(dlsym(s_host.jansson, "json_delete"));
    ASSERT_NE(loads, nullptr);
    ASSERT_NE(del, nullptr);
    const size_t before = g_hostJsonAllocations;
    void* value = loads(R"({"a":[1,2,3]})", 0, nullptr);
    ASSERT_NE(value, nullptr);
    del(value);
    EXPECT_GT(g_hostJsonAllocations, before);
}

} // namespace
} // namespace jwtgen_test
