// The module as shipped carries Jansson and libjwt inside, their symbols
// hidden; their allocations must still go through the C library's malloc,
// which a host (or a test) may replace, and not through a copy bound inside
// the module. The program defines malloc and counts the calls made from the
// module's code; a JSON text with more values must bring Jansson's calls
// for them, and a failed one must refuse the text.
#include <string>

#include <gtest/gtest.h>

#include "support/failing_malloc.h"
#include "support/module.h"
#include "support/testutil.h"

namespace jwtgen_test {
namespace {

CFailingAllocator& g_allocator = g_failingMalloc;

// {"values":[0,1,...,count-1]}
std::string ArrayClaim(int count)
{
    std::string text = R"({"values":[)";
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : ",") + std::to_string(i);
    return text + "]}";
}

class ModuleAllocator : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (CFailingAllocator::AllocatorIsValgrinds())
            GTEST_SKIP() << "malloc is valgrind's";
        ASSERT_TRUE(g_allocator.FindObjectAt(Module::Get().path())) << Module::Get().path() << " is not loaded";
    }
    void TearDown() override { g_allocator.Disarm(); }

    // The module's malloc calls while a new generator stores text.
    static int CallsToStore(const std::string& text)
    {
        GeneratorPtr generator = NewGenerator();
        const int before = g_allocator.calls();
        EXPECT_EQ(generator->AddClaim(H(text).c_str()), JWT_OK);
        return g_allocator.calls() - before;
    }
};

TEST_F(ModuleAllocator, JanssonInsideAllocatesThroughTheReplaceableMalloc)
{
    // One value of Jansson's for each integer, at the least.
    EXPECT_GE(CallsToStore(ArrayClaim(65)) - CallsToStore(ArrayClaim(1)), 64);
}

TEST_F(ModuleAllocator, AFailedAllocationRefusesTheText)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->AddClaim(H("keep").c_str(), H("k").c_str()), JWT_OK);
    g_allocator.Arm(0);
    const int32_t status = generator->AddClaim(H(ArrayClaim(8)).c_str());
    g_allocator.Disarm();
    EXPECT_EQ(g_allocator.failed(), 1);
    EXPECT_NE(status, JWT_OK);
    EXPECT_EQ(ExpectClaims(generator.get()), R"({"keep":"k"})");
}

} // namespace
} // namespace jwtgen_test
