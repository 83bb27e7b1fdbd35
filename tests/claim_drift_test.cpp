// A claim cache that drifts from the token library's set stops a checking
// build (asan, fuzz) at the change that made it. The drift is planted from
// outside: this executable interposes the library's jwt_add_grant (exported
// with -rdynamic), which stores another text when told to. The shipped
// module carries no hook for this.
#include <gtest/gtest.h>

#include <errno.h>

#include "support/library_claims.h"
#include "support/testutil.h"

struct jwt;

namespace {

bool g_drift = false;

typedef int (*JwtAddGrantFn)(struct jwt*, const char*, const char*);

} // namespace

extern "C" __attribute__((visibility("default"))) int jwt_add_grant(struct jwt* token, const char* name,
                                                                    const char* value)
{
    static const JwtAddGrantFn real =
        reinterpret_cast<JwtAddGrantFn>(jwtgen_test::LibraryFunction("jwt_add_grant"));
    if (real == nullptr || real == &jwt_add_grant)
        return ENOSYS;
    return real(token, name, g_drift && value != nullptr ? "drifted" : value);
}

namespace jwtgen_test {
namespace {

TEST(ClaimDrift, InterposedAdderReachesTheLibrary)
{
    GeneratorPtr g = NewGenerator();
    void* token = LastLibraryToken();
    ASSERT_EQ(g->SetSubject(JWTGEN_TEXT("alice")), JWT_OK);
    EXPECT_EQ(LibraryClaims(token), R"({"sub":"alice"})");
}

TEST(ClaimDrift, ACheckingBuildStopsAtADrift)
{
    if (!JWTGEN_CHECKING_BUILD)
        GTEST_SKIP() << "the module is not a checking build";
    EXPECT_DEATH(
        {
            GeneratorPtr g = NewGenerator();
            g_drift = true;
            g->SetSubject(JWTGEN_TEXT("alice"));
        },
        "claim cache differs from the library's set");
}

} // namespace
} // namespace jwtgen_test
