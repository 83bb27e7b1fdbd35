// Exhausted memory inside the JSON layer: every allocation that Jansson
// makes while a claim is stored is failed in turn. The text setters, the
// integer setters and the AddClaim variants with a name must report -12,
// not the -3 of a refused argument, and leave the claim set as it was and
// the generator working. Every operation, with one allocation failed or
// with two in a sequence of merges, must leave the token's payload equal
// to what the token library holds, and succeed only with the claims the
// host gave.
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
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <jansson.h>

#include "support/failing_allocator.h"
#include "support/failing_malloc.h"
#include "support/library_claims.h"
#include "support/testutil.h"

namespace {

// Fails the calls that come from Jansson's own code.
jwtgen_test::CFailingAllocator& g_allocator = jwtgen_test::g_failingMalloc;

} // namespace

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
        GeneratorPtr g;
        return FailEachInTurn(
            g_allocator, 32, [&] { g = WithClaims(); }, [&] { return call(g.get()); },
            [&](const CFailedRun& run) {
                if (!run.failed)
                    return;
                EXPECT_EQ(run.status, failedStatus);
                EXPECT_EQ(Claims(g.get()), kClaims);
                EXPECT_EQ(call(g.get()), failedStatus == JWT_ERR_NO_MEMORY ? JWT_OK : failedStatus);
            });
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

// An object's text parsed here, with nothing failing.
json_t* Parsed(const std::string& text)
{
    g_allocator.Pause();
    json_t* parsed = json_loads(text.c_str(), 0, nullptr);
    g_allocator.Resume();
    return parsed;
}

// The claims an operation left beside those before it and those it leaves
// without a failure, each parsed with nothing failing.
struct Outcome {
    json_t* now;
    json_t* was;
    json_t* given;
    Outcome(const std::string& claims, const std::string& before, const std::string& after)
        : now(Parsed(claims)), was(Parsed(before)), given(Parsed(after))
    {
    }
    ~Outcome()
    {
        json_decref(now);
        json_decref(was);
        json_decref(given);
    }
};

// Every member of claims is that of before or of after: nothing the host
// did not give.
::testing::AssertionResult OnlyGivenMembers(const std::string& claims, const std::string& before,
                                            const std::string& after)
{
    const Outcome outcome(claims, before, after);
    std::string stranger = outcome.now == nullptr ? "(not an object)" : "";
    const char* name;
    json_t* value;
    json_object_foreach(outcome.now, name, value)
    {
        if (!json_equal(value, json_object_get(outcome.was, name)) &&
            !json_equal(value, json_object_get(outcome.given, name)))
            stranger += std::string(" ") + name;
    }
    if (stranger.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "claims given by no one:" << stranger << " in " << claims;
}

// Every claim of before that after still has is in claims: a failed
// operation never loses a claim from before.
::testing::AssertionResult NoClaimLost(const std::string& claims, const std::string& before,
                                       const std::string& after)
{
    const Outcome outcome(claims, before, after);
    std::string lost;
    const char* name;
    json_t* value;
    json_object_foreach(outcome.was, name, value)
    {
        if (json_object_get(outcome.given, name) != nullptr && json_object_get(outcome.now, name) == nullptr)
            lost += std::string(" ") + name;
    }
    if (lost.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "claims lost:" << lost << " in " << claims;
}

// The payload (through the dump) and the library's own set, both taken
// with nothing failing.
::testing::AssertionResult PayloadIsTheLibrarys(IJWTGenerator* g, void* token)
{
    g_allocator.Pause();
    const std::string payload = Claims(g);
    const std::string library = LibraryClaims(token);
    g_allocator.Resume();
    if (payload == library)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "payload " << payload << "\nlibrary " << library;
}

struct Operation {
    const char* what;
    Call call;
    // Run first, with nothing failing.
    Call prepare = nullptr;
    // A token whose closing byte needs the lexer's buffer to grow: Jansson
    // without our fix then trips its assertion (or runs past the buffer)
    // inside the library's own parse, which nothing outside can prevent.
    bool needsFixedJansson = false;
};

#ifndef JWTGEN_JANSSON_FIXED
#define JWTGEN_JANSSON_FIXED 0
#endif

// Long tokens (more than 15 bytes) are those whose reading grows Jansson's
// lexer buffer.
const Operation kOperations[] = {
    {"SetSubject", [](IJWTGenerator* g) { return g->SetSubject(JWTGEN_TEXT("alice.the.administrator@example.com")); }},
    {"SetExpiration", [](IJWTGenerator* g) { return g->SetExpiration(100); }},
    {"AddClaim text", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("t"), JWTGEN_TEXT("value")); }},
    {"AddClaim integer over -1", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("unset"), int32_t{2}); }},
    {"AddClaim boolean over a wide -1",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("wide"), JWT::Boolean::False); }},
    {"AddClaim integer over a long-named wide -1",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("a.long.claim.name.here"), int32_t{5}); },
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"a.long.claim.name.here\":4294967295}")); }},
    {"AddClaim JSON, short tokens", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"a\":1,\"b\":[true,null]}")); }},
    {"AddClaim JSON, a long string",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"sub\":\"alice.the.administrator@example.com\"}")); }},
    {"AddClaim JSON, a long integer",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"iat\":9223372036854775807,\"n\":1}")); }},
    {"AddClaim JSON, a 15-digit integer",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"n15\":123456789012345,\"m\":2}")); }, nullptr, true},
    {"AddClaim JSON, a string whose closing quote grows the buffer",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"s\":\"fourteen.bytes\"}")); }, nullptr, true},
    {"AddClaim JSON, a long real", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"pi\":3.14159265358979312}")); }},
    {"AddClaim JSON, a long name",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"a_claim_name_that_is_long\":1,\"z\":0}")); }},
    {"AddClaim JSON, nested, replacing",
     [](IJWTGenerator* g) {
         return g->AddClaim(
             JWTGEN_TEXT("{\"keep\":{\"who\":\"a.rather.long.value.for.a.claim\",\"l\":[1,\"an.escaped\\u0041.long.string\"]},\"count\":4}"));
     }},
    {"AddClaim JSON, a long text under the empty name",
     [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"\":\"a.long.value.for.the.empty.name\",\"e\":1}")); }},
    {"AddClaim JSON, refused", [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"a\":1,\"a\":2}")); }},
    {"DeleteClaim", [](IJWTGenerator* g) { return g->DeleteClaim(JWTGEN_TEXT("keep")); }},
    {"DeleteClaim all", [](IJWTGenerator* g) { return g->DeleteClaim(nullptr); }},
    {"GetClaim object",
     [](IJWTGenerator* g) {
         const HostChar* out = nullptr;
         return g->GetClaim(JWTGEN_TEXT("count"), &out);
     }},
    {"GenerateToken",
     [](IJWTGenerator* g) {
         const HostChar* token = nullptr;
         return g->GenerateToken(&token, true);
     }},
};

// Every allocation of every operation failed in turn, from the first on.
TEST_F(JsonMemory, EveryOperationLeavesThePayloadTheLibrarysAndTheClaimsGiven)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        if (op.needsFixedJansson && !JWTGEN_JANSSON_FIXED)
            continue;
        auto make = [&op] {
            GeneratorPtr made = WithClaims();
            if (op.prepare) {
                EXPECT_EQ(op.prepare(made.get()), JWT_OK);
            }
            return made;
        };
        GeneratorPtr twin = make();
        const std::string before = Claims(twin.get());
        const int32_t unfailed = op.call(twin.get());
        const std::string after = Claims(twin.get());
        GeneratorPtr g;
        void* token = nullptr;
        FailEachInTurn(
            g_allocator, 400,
            [&] {
                g = make();
                token = LastLibraryToken();
            },
            [&] { return op.call(g.get()); },
            [&](const CFailedRun& run) {
                EXPECT_TRUE(PayloadIsTheLibrarys(g.get(), token));
                const std::string claims = Claims(g.get());
                if (run.status == unfailed) {
                    EXPECT_EQ(claims, after) << "status " << run.status;
                } else {
                    EXPECT_TRUE(OnlyGivenMembers(claims, before, after)) << "status " << run.status;
                }
            });
    }
}

// How a child with memory gone from some allocation on ended.
enum ChildEnd { kChecked = 0, kCheckFailed = 1, kNothingFailed = 2 };

GeneratorPtr MadeFor(const Operation& op)
{
    GeneratorPtr made = WithClaims();
    if (op.prepare)
        op.prepare(made.get());
    return made;
}

// In the child: op with every allocation from the (n+1)-th on failing,
// then, with memory back, the checks of the operation's outcome. A read
// settles what the library already holds rightly; what it must have put
// back waits for the next change, which a host makes as it goes on.
ChildEnd RunWithMemoryGoneFrom(const Operation& op, int n, const std::string& before, const std::string& after)
{
    GeneratorPtr g = MadeFor(op);
    void* token = LastLibraryToken();
    const int failedBefore = g_allocator.failed();
    g_allocator.ArmFrom(n);
    const int32_t status = op.call(g.get());
    g_allocator.Disarm();
    const bool failed = g_allocator.failed() != failedBefore;
    const std::string heldBeforeRead = LibraryClaims(token);
    const HostChar* read = nullptr;
    g->GetClaim(JWTGEN_TEXT("keep"), &read);
    std::string claims = Claims(g.get());
    const std::string heldAfterRead = LibraryClaims(token);
    if (claims.compare(0, 7, "status ") == 0) {
        g->DeleteClaim(JWTGEN_TEXT("never.set"));
        claims = Claims(g.get());
    }
    ::testing::AssertionResult checks[] = {
        PayloadIsTheLibrarys(g.get(), token),
        status == JWT_OK ? (claims == after ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << "JWT_OK with " << claims)
                         : OnlyGivenMembers(claims, before, after),
        NoClaimLost(claims, before, after),
        heldAfterRead == heldBeforeRead ? ::testing::AssertionSuccess()
                                        : ::testing::AssertionFailure() << "a read changed the library's set from "
                                                                        << heldBeforeRead << " to " << heldAfterRead,
    };
    bool passed = true;
    for (const ::testing::AssertionResult& check : checks) {
        if (!check) {
            fprintf(stderr, "%s, allocations from %d on fail, status %d: %s\n", op.what, n + 1, status,
                    check.message());
            passed = false;
        }
    }
    if (!passed)
        return kCheckFailed;
    return failed ? kChecked : kNothingFailed;
}

// Memory that stays exhausted from each allocation on, for every
// operation: never JWT_OK with another claim, never a claim from before
// lost, the payload always the library's, and no crash where the Jansson
// carries the fix. Without it the library's own parse can still trip
// Jansson's assertion: those children are counted and named, not failed.
TEST_F(JsonMemory, EveryOperationWithMemoryGoneFromEachAllocationOn)
{
    int runs = 0;
    std::string crashes;
    int crashed = 0;
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        GeneratorPtr twin = MadeFor(op);
        const std::string before = Claims(twin.get());
        const int32_t unfailed = op.call(twin.get());
        const std::string after = unfailed == JWT_OK ? Claims(twin.get()) : before;
        int n = 0;
        for (; n < 400; ++n) {
            fflush(nullptr);
            const pid_t child = fork();
            if (child == 0)
                _exit(RunWithMemoryGoneFrom(op, n, before, after));
            int wstatus = 0;
            ASSERT_EQ(waitpid(child, &wstatus, 0), child);
            ++runs;
            if (!WIFEXITED(wstatus)) {
                ++crashed;
                crashes += std::string("\n  ") + op.what + ", from allocation " + std::to_string(n + 1);
                continue;
            }
            if (WEXITSTATUS(wstatus) == kNothingFailed)
                break;
            EXPECT_EQ(WEXITSTATUS(wstatus), kChecked) << "allocations from " << n + 1 << " on fail";
        }
        EXPECT_LT(n, 400) << "the operation never got through";
    }
    RecordProperty("runs", runs);
    if (JWTGEN_JANSSON_FIXED)
        EXPECT_EQ(crashed, 0) << "crashed:" << crashes;
    else if (crashed > 0)
        printf("without the Jansson fix, %d of %d runs crashed:%s\n", crashed, runs, crashes.c_str());
}

// What a merge costs follows its own text, never the claim set: the
// allocations Jansson makes for one, counted beside 10 claims and beside
// 1,000 (sizes at which neither hash table grows), are as many.
TEST_F(JsonMemory, AMergeAllocatesAsMuchBesideAThousandClaimsAsBesideTen)
{
    const char* const texts[] = {
        "{\"email\":\"alice.the.administrator@example.com\"}",
        "{\"address\":{\"street_address\":\"1234 Hollywood Blvd.\",\"country\":\"US\"}}",
        "{\"n\":[1,\"a.long.string.in.an.array\"],\"big\":9223372036854775807}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        int counts[2] = {0, 0};
        const int sizes[2] = {10, 1000};
        for (int i = 0; i < 2; ++i) {
            GeneratorPtr g = NewGenerator();
            for (int c = 0; c < sizes[i]; ++c)
                ASSERT_EQ(g->AddClaim(H("claim." + std::to_string(c)).c_str(), JWTGEN_TEXT("a.value.of.some.length")),
                          JWT_OK);
            const int start = g_allocator.calls();
            ASSERT_EQ(g->AddClaim(H(text).c_str()), JWT_OK);
            counts[i] = g_allocator.calls() - start;
        }
        EXPECT_EQ(counts[1], counts[0]);
    }
}

// What step leaves when it runs without a failure on a generator holding
// claims (a set's text).
std::string UnfailedFrom(const std::string& claims, const Call& step)
{
    g_allocator.Pause();
    GeneratorPtr twin = NewGenerator();
    EXPECT_EQ(twin->AddClaim(H(claims).c_str()), JWT_OK);
    const int32_t status = step(twin.get());
    const std::string after = status == JWT_OK ? Claims(twin.get()) : claims;
    g_allocator.Resume();
    return after;
}

// Two allocations failed in a sequence of merges and stores: after every
// step the payload is the library's, a step that succeeds gives what it
// gives without a failure, and one that fails leaves only claims given.
TEST_F(JsonMemory, EveryPairInAMergeSequenceLeavesThePayloadTheLibrarys)
{
    const std::vector<Call> steps = {
        [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"o\":{\"b\":2},\"n\":null,\"t\":true}")); },
        [](IJWTGenerator* g) {
            return g->AddClaim(JWTGEN_TEXT("{\"sub\":\"alice.the.administrator@example.com\",\"o\":{\"\":[]}}"));
        },
        [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("n"), int32_t{-1}); },
        [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("{\"n\":[1,2],\"count\":9223372036854775807}")); },
    };
    // How many allocations Jansson makes for the steps.
    GeneratorPtr counted = WithClaims();
    const int start = g_allocator.calls();
    for (const Call& step : steps)
        step(counted.get());
    const int total = g_allocator.calls() - start;
    ASSERT_GT(total, 10);
    RecordProperty("allocations", total);
    for (int first = 0; first < total; ++first) {
        for (int second = first + 1; second < total; ++second) {
            SCOPED_TRACE("allocations " + std::to_string(first + 1) + " and " + std::to_string(second + 1) + " fail");
            GeneratorPtr g = WithClaims();
            void* token = LastLibraryToken();
            std::string before = Claims(g.get());
            g_allocator.Arm(first, second - first - 1);
            for (size_t i = 0; i < steps.size(); ++i) {
                SCOPED_TRACE("step " + std::to_string(i));
                const int32_t status = steps[i](g.get());
                EXPECT_TRUE(PayloadIsTheLibrarys(g.get(), token));
                const std::string unfailed = UnfailedFrom(before, steps[i]);
                g_allocator.Pause();
                const std::string claims = Claims(g.get());
                g_allocator.Resume();
                if (status == JWT_OK) {
                    EXPECT_EQ(claims, unfailed);
                } else {
                    EXPECT_TRUE(OnlyGivenMembers(claims, before, unfailed)) << "status " << status;
                }
                before = claims;
            }
            g_allocator.Disarm();
        }
    }
}

} // namespace
} // namespace jwtgen_test
