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
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>

#include "support/module.h"

extern "C" void* __libc_malloc(size_t size);

namespace {

// The calls from Jansson still to let through before one fails; -1 when
// disarmed.
int g_letThrough = -1;
int g_failed = 0;
uintptr_t g_jsonStart = 0;
uintptr_t g_jsonEnd = 0;

int FindJansson(struct dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name == nullptr || strstr(info->dlpi_name, "libjansson") == nullptr)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t end = start + segment.p_memsz;
        if (g_jsonStart == 0 || start < g_jsonStart)
            g_jsonStart = start;
        if (end > g_jsonEnd)
            g_jsonEnd = end;
    }
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) noexcept
{
    if (g_letThrough >= 0) {
        const uintptr_t caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
        if (caller >= g_jsonStart && caller < g_jsonEnd) {
            if (g_letThrough == 0) {
                g_letThrough = -1;
                ++g_failed;
                errno = ENOMEM;
                return nullptr;
            }
            --g_letThrough;
        }
    }
    return __libc_malloc(size);
}

namespace jwtgen_test {
namespace {

using JWT::JWT_ERR_INVALID;
using JWT::JWT_ERR_NO_MEMORY;
using JWT::JWT_OK;

using Call = std::function<int32_t(IJWTGenerator*)>;

std::string Claims(IJWTGenerator* generator)
{
    const HostChar* text = nullptr;
    if (generator->GenerateToken(&text, false) != JWT_OK)
        return "<no dump>";
    const std::string dump = U8(text);
    return dump.substr(dump.find('.') + 1);
}

// A claim set with members of every kind, and integers that count as
// absent and are replaced by the next integer or boolean stored under their
// names: -1, and one whose low 32 bits are all ones, which the module
// replaces in a step of its own.
GeneratorPtr WithClaims()
{
    GeneratorPtr g = NewGenerator();
    EXPECT_EQ(g->AddClaim(u"keep", u"k"), JWT_OK);
    EXPECT_EQ(g->AddClaim(u"flag", true), JWT_OK);
    EXPECT_EQ(g->AddClaim(u"count", int32_t{3}), JWT_OK);
    EXPECT_EQ(g->AddClaim(u"unset", int32_t{-1}), JWT_OK);
    EXPECT_EQ(g->AddClaim(u"{\"wide\":4294967295}"), JWT_OK);
    return g;
}

const char kClaims[] = R"({"count":3,"flag":true,"keep":"k","unset":-1,"wide":4294967295})";

class JsonMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Module::Get();
        dl_iterate_phdr(FindJansson, nullptr);
    }

    void SetUp() override
    {
        // Valgrind replaces malloc for the whole program, this definition
        // included, so nothing here can fail an allocation.
        const char* preload = getenv("LD_PRELOAD");
        if (preload != nullptr && strstr(preload, "vgpreload") != nullptr)
            GTEST_SKIP() << "malloc is valgrind's";
        ASSERT_LT(g_jsonStart, g_jsonEnd) << "Jansson not found among the loaded objects";
    }
    void TearDown() override { g_letThrough = -1; }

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
            const int before = g_failed;
            g_letThrough = n;
            const int32_t status = call(g.get());
            g_letThrough = -1;
            if (g_failed == before)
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
    const int before = g_failed;
    g_letThrough = 0;
    g->SetSubject(u"x");
    g_letThrough = -1;
    EXPECT_EQ(g_failed, before + 1) << "Jansson does not allocate through this executable's malloc";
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
        {"SetSubject", [](IJWTGenerator* g) { return g->SetSubject(u"s"); }},
        {"SetIssuer", [](IJWTGenerator* g) { return g->SetIssuer(u"issuer"); }},
        {"SetAudience", [](IJWTGenerator* g) { return g->SetAudience(u""); }},
        {"SetJWTId", [](IJWTGenerator* g) { return g->SetJWTId(u"j\u00e9\u20ac\U0001F600"); }},
        {"SetExpiration", [](IJWTGenerator* g) { return g->SetExpiration(100); }},
        {"AddClaim text", [](IJWTGenerator* g) { return g->AddClaim(u"t", u"value"); }},
        {"AddClaim text, non-ASCII name", [](IJWTGenerator* g) { return g->AddClaim(u"n\u00e4me", u"v"); }},
        {"AddClaim integer", [](IJWTGenerator* g) { return g->AddClaim(u"n", int32_t{7}); }},
        {"AddClaim boolean", [](IJWTGenerator* g) { return g->AddClaim(u"b", JWT::Boolean::True); }},
        {"AddClaim integer over -1", [](IJWTGenerator* g) { return g->AddClaim(u"unset", int32_t{2}); }},
        {"AddClaim boolean over a wide -1", [](IJWTGenerator* g) { return g->AddClaim(u"wide", JWT::Boolean::False); },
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
        {"AddClaim integer, empty name", [](IJWTGenerator* g) { return g->AddClaim(u"", int32_t{7}); }},
        {"AddClaim text, empty name", [](IJWTGenerator* g) { return g->AddClaim(u"", u"v"); }},
        // Only a byte-order mark: no text at all.
        {"SetSubject, no text", [](IJWTGenerator* g) { return g->SetSubject(u"\ufeff"); }},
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
