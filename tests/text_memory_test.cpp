// Exhausted memory for a text: every allocation that the module makes for
// a text is failed in turn, and the operation must report -12, leave its
// out-parameter and the claim set alone, and leave the generator working.
//
// malloc and calloc are interposed from this executable (exported with
// -rdynamic) and fail only calls made from the module's own code, so the
// token library, its JSON layer and the test framework allocate as usual.
#include <gtest/gtest.h>

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>

#include "support/failing_allocator.h"
#include "support/testutil.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);

namespace {

// Fails the calls that come from the module's own code.
jwtgen_test::CFailingAllocator g_allocator;

} // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) noexcept
{
    if (g_allocator.ShouldFail(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

extern "C" __attribute__((visibility("default"))) void* calloc(size_t count, size_t size) noexcept
{
    if (g_allocator.ShouldFail(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

namespace jwtgen_test {
namespace {

class TextMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { g_allocator.FindObjectAt(Module::Get().path()); }

    void SetUp() override
    {
        if (CFailingAllocator::AllocatorIsValgrinds())
            GTEST_SKIP() << "the allocator is valgrind's";
        ASSERT_TRUE(g_allocator.FindObjectAt(Module::Get().path())) << "module not found among the loaded objects";
    }
    void TearDown() override { g_allocator.Disarm(); }

    // Runs call with the (n+1)-th allocation from the module failing, for
    // n = 0, 1, ... until a call gets through with none failed. Each failed
    // run must give -12 and pass check; the final run must succeed.
    // Returns how many allocations were failed.
    static int FailEachAllocation(const std::function<GeneratorPtr()>& make,
                                  const std::function<int32_t(IJWTGenerator*)>& call,
                                  const std::function<void(IJWTGenerator*)>& check)
    {
        GeneratorPtr g;
        return FailEachInTurn(
            g_allocator, 16, [&] { g = make(); }, [&] { return call(g.get()); },
            [&](const CFailedRun& run) {
                if (!run.failed) {
                    EXPECT_EQ(run.status, JWT_OK);
                    return;
                }
                EXPECT_EQ(run.status, JWT_ERR_NO_MEMORY);
                check(g.get());
                // The generator goes on working.
                EXPECT_EQ(call(g.get()), JWT_OK);
            });
    }
};

GeneratorPtr WithClaims()
{
    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("keep"), JWTGEN_TEXT("k")), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("flag"), true), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("count"), int32_t{3}), JWT_OK);
    return g;
}

const char kClaims[] = R"({"count":3,"flag":true,"keep":"k"})";

TEST_F(TextMemory, InterposedAllocationReachesTheModule)
{
    GeneratorPtr g = NewGenerator();
    const int before = g_allocator.failed();
    g_allocator.Arm(0);
    EXPECT_EQ(g->SetSubject(JWTGEN_TEXT("x")), JWT_ERR_NO_MEMORY);
    g_allocator.Disarm();
    EXPECT_EQ(g_allocator.failed(), before + 1) << "the module does not allocate through this executable's allocator";
}

// Operations that take text in: the claim set stays as it was.
TEST_F(TextMemory, IncomingTextLeavesTheClaimsAlone)
{
    struct Case {
        const char* what;
        std::function<int32_t(IJWTGenerator*)> call;
    };
    const Case cases[] = {
        {"SetSubject", [](IJWTGenerator* g) { return g->SetSubject(JWTGEN_TEXT("s")); }},
        {"SetSubject null", [](IJWTGenerator* g) { return g->SetSubject(nullptr); }},
        {"SetIssuer", [](IJWTGenerator* g) { return g->SetIssuer(JWTGEN_TEXT("i")); }},
        {"SetAudience", [](IJWTGenerator* g) { return g->SetAudience(JWTGEN_TEXT("")); }},
        {"SetJWTId", [](IJWTGenerator* g) { return g->SetJWTId(JWTGEN_TEXT("j")); }},
        {"AddClaim boolean", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("b"), true); }},
        {"AddClaim integer", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("n"), int32_t{1}); }},
        {"AddClaim text", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("t"), JWTGEN_TEXT("value")); }},
        {"AddClaim JSON", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"j\":1}")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int failed = FailEachAllocation(WithClaims, c.call,
                                              [](IJWTGenerator* g) { EXPECT_EQ(Claims(g), kClaims); });
        EXPECT_GE(failed, 1);
    }
}

// A name that cannot be converted: no claim is read or removed, and no
// out-parameter is written.
TEST_F(TextMemory, ClaimNamesLeaveOutParametersAlone)
{
    static const HostChar* text = nullptr;
    static int32_t word = 0;
    static JWT::Boolean boolean = JWT::Boolean::False;
    // Every out-parameter filled anew before each call.
    static auto refill = [] {
        text = JWTGEN_TEXT("seven");
        word = 7;
        boolean = static_cast<JWT::Boolean>(7);
    };
    struct Case {
        const char* what;
        std::function<int32_t(IJWTGenerator*)> call;
    };
    const Case cases[] = {
        {"GetClaim boolean", [](IJWTGenerator* g) { refill(); return g->GetClaim(JWTGEN_TEXT("flag"), &boolean); }},
        {"GetClaim integer", [](IJWTGenerator* g) { refill(); return g->GetClaim(JWTGEN_TEXT("count"), &word); }},
        {"GetClaim text", [](IJWTGenerator* g) { refill(); return g->GetClaim(JWTGEN_TEXT("keep"), &text); }},
        {"DeleteClaim", [](IJWTGenerator* g) { refill(); return g->DeleteClaim(JWTGEN_TEXT("keep")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int failed = FailEachAllocation(WithClaims, c.call, [](IJWTGenerator* g) {
            EXPECT_EQ(static_cast<int32_t>(boolean), 7);
            EXPECT_EQ(word, 7);
            EXPECT_EQ(U8(text), "seven");
            EXPECT_EQ(Claims(g), kClaims);
        });
        EXPECT_GE(failed, 1);
    }
}

// Handing text out: the out-parameter stays, and the next hand-out works.
TEST_F(TextMemory, HandingOutLeavesTheOutParameterAlone)
{
    static const HostChar* out = nullptr;
    const HostChar* const sentinel = JWTGEN_TEXT("sentinel");
    struct Case {
        const char* what;
        std::function<int32_t(IJWTGenerator*)> call;
    };
    const Case cases[] = {
        {"GetSubject", [sentinel](IJWTGenerator* g) { out = sentinel; return g->GetSubject(&out); }},
        {"GetJWTId", [sentinel](IJWTGenerator* g) { out = sentinel; return g->GetJWTId(&out); }},
        {"GetClaim text", [sentinel](IJWTGenerator* g) { out = sentinel; return g->GetClaim(JWTGEN_TEXT("keep"), &out); }},
        {"GetClaim object", [sentinel](IJWTGenerator* g) { out = sentinel; return g->GetClaim(JWTGEN_TEXT("obj"), &out); }},
    };
    auto make = [] {
        GeneratorPtr g = WithClaims();
        EXPECT_EQ(g->SetSubject(JWTGEN_TEXT("subject")), JWT_OK);
        EXPECT_EQ(g->SetJWTId(JWTGEN_TEXT("id")), JWT_OK);
        EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("{\"obj\":{\"a\":1}}")), JWT_OK);
        // A text handed out before.
        const HostChar* earlier = nullptr;
        EXPECT_EQ(g->GetClaim(JWTGEN_TEXT("keep"), &earlier), JWT_OK);
        return g;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int failed = FailEachAllocation(make, c.call, [sentinel](IJWTGenerator*) { EXPECT_EQ(out, sentinel); });
        EXPECT_GE(failed, 1);
    }
}

// The key text: the copy fails before the stored text is released, so the
// old key stays.
TEST_F(TextMemory, KeyTextKeepsThePreviousKey)
{
    auto make = [] {
        GeneratorPtr g = NewGenerator();
        EXPECT_EQ(g->SetKey(JWTGEN_TEXT("old key")), JWT_OK);
        return g;
    };
    const int failed = FailEachAllocation(make, [](IJWTGenerator* g) { return g->SetKey(JWTGEN_TEXT("new key")); },
                                          [](IJWTGenerator* g) {
                                              const HostChar* key = nullptr;
                                              ASSERT_EQ(g->GetKey(&key), JWT_OK);
                                              EXPECT_EQ(U8(key), "old key");
                                          });
    EXPECT_GE(failed, 1);
}

} // namespace
} // namespace jwtgen_test
