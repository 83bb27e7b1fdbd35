// Exhausted memory inside the JSON layer: every allocation that Jansson
// makes while a claim is stored is failed in turn. The text setters, the
// integer setters and the AddClaim variants with a name must report -12,
// not the -3 of a refused argument, and leave the claim set as it was and
// the generator working.
//
// malloc is interposed from this executable (exported to the libraries the
// module brings in) and fails only calls made from Jansson's own code; the
// module, the token library and the test framework allocate as usual.
// Jansson's allocators stay the process's own: the module must not change
// them, and the test does not either.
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

namespace {

// Fails the calls that come from Jansson's own code.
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

namespace jwtgen_test {
namespace {

using Call = std::function<int32_t(IJWTGenerator*)>;

// A claim set with members of every kind, and integers that count as
// absent and are replaced by the next integer or boolean stored under their
// names: -1, and one whose low 32 bits are all ones, which the module
// replaces in a step of its own.
GeneratorPtr WithClaims()
{
    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("keep"), JWTGEN_TEXT("k")), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("flag"), true), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("count"), int32_t{3}), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("unset"), int32_t{-1}), JWT_OK);
    EXPECT_EQ(g->AddClaim(JWTGEN_TEXT("{\"wide\":4294967295}")), JWT_OK);
    return g;
}

const char kClaims[] = R"({"count":3,"flag":true,"keep":"k","unset":-1,"wide":4294967295})";

class JsonMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Module::Get();
        g_allocator.FindObjectNamed("libjansson");
    }

    void SetUp() override
    {
        if (CFailingAllocator::AllocatorIsValgrinds())
            GTEST_SKIP() << "malloc is valgrind's";
        ASSERT_TRUE(g_allocator.FindObjectNamed("libjansson")) << "Jansson not found among the loaded objects";
    }
    void TearDown() override { g_allocator.Disarm(); }

    // Runs call on a new generator with the (n+1)-th allocation inside
    // Jansson failing, for n = 0, 1, ... until a call gets through with none
    // failed. Each failed run must give failedStatus and leave the claims as
    // they were; the generator then stores the claim. Returns how many
    // allocations were failed.
    static int FailEachAllocation(const Call& call, int32_t failedStatus)
    {
        for (int n = 0; n < 32; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n + 1) + " fails");
            GeneratorPtr g = WithClaims();
            const int before = g_allocator.failed();
            g_allocator.Arm(n);
            const int32_t status = call(g.get());
            g_allocator.Disarm();
            if (g_allocator.failed() == before)
                return n;
            EXPECT_EQ(status, failedStatus);
            EXPECT_EQ(Claims(g.get()), kClaims);
            EXPECT_EQ(call(g.get()), failedStatus == JWT_ERR_NO_MEMORY ? JWT_OK : failedStatus);
        }
        ADD_FAILURE() << "the operation never got through";
        return 32;
    }
};

TEST_F(JsonMemory, InterposedAllocationReachesJansson)
{
    GeneratorPtr g = NewGenerator();
    const int before = g_allocator.failed();
    g_allocator.Arm(0);
    g->SetSubject(JWTGEN_TEXT("x"));
    g_allocator.Disarm();
    EXPECT_EQ(g_allocator.failed(), before + 1) << "Jansson does not allocate through this executable's malloc";
}

// Well-formed names and texts: a refusal can only be exhausted memory.
TEST_F(JsonMemory, StoringAClaimReportsExhaustedMemory)
{
    struct Case {
        const char* what;
        Call call;
        int leastFailed = 1;  // allocations Jansson makes at the least
    };
    // Where long has 32 bits the token library reads the wide value as -1
    // and replaces it with a boolean that needs no allocation.
    const int wideReplaced = sizeof(long) > 4 ? 1 : 0;
    const Case cases[] = {
        {"SetSubject", [](IJWTGenerator* g) { return g->SetSubject(JWTGEN_TEXT("s")); }},
        {"SetIssuer", [](IJWTGenerator* g) { return g->SetIssuer(JWTGEN_TEXT("issuer")); }},
        {"SetAudience", [](IJWTGenerator* g) { return g->SetAudience(JWTGEN_TEXT("")); }},
        {"SetJWTId", [](IJWTGenerator* g) { return g->SetJWTId(JWTGEN_TEXT("j\u00e9\u20ac\U0001F600")); }},
        {"SetExpiration", [](IJWTGenerator* g) { return g->SetExpiration(100); }},
        {"AddClaim text", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("t"), JWTGEN_TEXT("value")); }},
        {"AddClaim text, non-ASCII name",
         [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("n\u00e4me"), JWTGEN_TEXT("v")); }},
        {"AddClaim integer", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("n"), int32_t{7}); }},
        {"AddClaim boolean", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("b"), JWT::Boolean::True); }},
        {"AddClaim integer over -1", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("unset"), int32_t{2}); }},
        {"AddClaim boolean over a wide -1",
         [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("wide"), JWT::Boolean::False); },
         wideReplaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GE(FailEachAllocation(c.call, JWT_ERR_NO_MEMORY), c.leastFailed);
    }
}

// An argument refused for itself stays refused as such, memory or not.
TEST_F(JsonMemory, RefusedArgumentsStayRefused)
{
    struct Case {
        const char* what;
        Call call;
    };
    const Case cases[] = {
        {"AddClaim integer, empty name", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT(""), int32_t{7}); }},
        {"AddClaim text, empty name", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT(""), JWTGEN_TEXT("v")); }},
        // Only a byte-order mark: no text at all.
        {"SetSubject, no text", [](IJWTGenerator* g) { return g->SetSubject(JWTGEN_TEXT("\ufeff")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorPtr g = WithClaims();
        EXPECT_EQ(c.call(g.get()), JWT_ERR_INVALID);
        FailEachAllocation(c.call, JWT_ERR_INVALID);
        EXPECT_EQ(Claims(g.get()), kClaims);
    }
}

} // namespace
} // namespace jwtgen_test
