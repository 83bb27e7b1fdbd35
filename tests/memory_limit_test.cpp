// Address space running out while a long text is stored: each call runs in
// a child process whose address space (RLIMIT_AS) leaves it a given
// headroom. The call must never succeed with a claim other than its text,
// nor lose a claim from before;
// on a Jansson with our fix of its lexer it must not bring the process
// down either. Without the fix (Debian 12's own library) the library's own
// parse of a long token can still run past its buffer when its growth
// fails: those children are counted and named, not failed.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/testutil.h"

#ifndef JWTGEN_JANSSON_FIXED
#define JWTGEN_JANSSON_FIXED 0
#endif

namespace jwtgen_test {
namespace {

// How a child ended.
enum Outcome { kStored = 0, kRefused = 1, kAltered = 2, kCrashed = 3 };

size_t AddressSpaceInUse()
{
    FILE* statm = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr) {
        if (fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

struct LimitedCall {
    // Makes what the call needs, before the limit.
    std::function<void(IJWTGenerator*)> prepare;
    // The call; then, with the limit lifted, whether the claim is the text.
    std::function<int32_t(IJWTGenerator*)> call;
    std::function<bool(IJWTGenerator*)> holdsTheText;
    // After a refusal: nothing, or (a merge stopped part way) the text.
    std::function<bool(IJWTGenerator*)> holdsNothingElse;
};

// Runs call in a child with headroom bytes of address space left.
Outcome RunLimited(const LimitedCall& limited, size_t headroom)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        GeneratorPtr g = NewGenerator();
        limited.prepare(g.get());
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        const rlimit lowered{AddressSpaceInUse() + headroom, limit.rlim_max};
        setrlimit(RLIMIT_AS, &lowered);
        const int32_t status = limited.call(g.get());
        setrlimit(RLIMIT_AS, &limit);
        if (status == JWT_OK)
            _exit(limited.holdsTheText(g.get()) ? kStored : kAltered);
        _exit(limited.holdsNothingElse(g.get()) ? kRefused : kAltered);
    }
    int wstatus = 0;
    if (child < 0 || waitpid(child, &wstatus, 0) != child)
        return kCrashed;
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) <= kAltered)
        return static_cast<Outcome>(WEXITSTATUS(wstatus));
    return kCrashed;
}

std::string TextClaim(IJWTGenerator* g, const HostChar* name)
{
    const HostChar* out = nullptr;
    return g->GetClaim(name, &out) == JWT_OK ? U8(out) : std::string("(none)");
}

const size_t kMiB = size_t{1} << 20;

// The calls that hand a 1 MiB text to Jansson, with the text held by the
// test before the limit is set.
struct Sweep {
    const char* what;
    LimitedCall limited;
};

TEST(MemoryLimit, AMebibyteTextNeverGivesAnotherClaim)
{
    static const std::string big(kMiB, 'x');
    static const HostString json = H("{\"big\":\"" + big + "\",\"n\":1}");
    static const HostString text = H(big);
    const Sweep sweeps[] = {
        {"AddClaim JSON",
         {[](IJWTGenerator*) {}, [](IJWTGenerator* g) { return g->AddClaim(json.c_str()); },
          [](IJWTGenerator* g) { return TextClaim(g, JWTGEN_TEXT("big")) == big; },
          [](IJWTGenerator* g) {
              const std::string claim = TextClaim(g, JWTGEN_TEXT("big"));
              return claim == "(none)" || claim == big;
          }}},
        {"SetSubject",
         {[](IJWTGenerator*) {}, [](IJWTGenerator* g) { return g->SetSubject(text.c_str()); },
          [](IJWTGenerator* g) { return TextClaim(g, JWTGEN_TEXT("sub")) == big; },
          [](IJWTGenerator* g) { return Claims(g) == "{}"; }}},
        {"AddClaim text",
         {[](IJWTGenerator*) {}, [](IJWTGenerator* g) { return g->AddClaim(JWTGEN_TEXT("big"), text.c_str()); },
          [](IJWTGenerator* g) { return TextClaim(g, JWTGEN_TEXT("big")) == big; },
          [](IJWTGenerator* g) { return Claims(g) == "{}"; }}},
        // A claim from before under the name the text replaces is kept or
        // replaced, never lost.
        {"AddClaim JSON over a claim from before",
         {[](IJWTGenerator* g) { g->AddClaim(JWTGEN_TEXT("{\"big\":\"a.value.from.before\",\"n\":0}")); },
          [](IJWTGenerator* g) { return g->AddClaim(json.c_str()); },
          [](IJWTGenerator* g) { return TextClaim(g, JWTGEN_TEXT("big")) == big; },
          [](IJWTGenerator* g) {
              const std::string claim = TextClaim(g, JWTGEN_TEXT("big"));
              return claim == "a.value.from.before" || claim == big;
          }}},
    };
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.what);
        int crashed = 0;
        int stored = 0;
        std::string crashes;
        for (size_t headroom = 0; headroom <= 10 * kMiB; headroom += kMiB / 8) {
            SCOPED_TRACE("headroom " + std::to_string(headroom / 1024) + " KiB");
            const Outcome outcome = RunLimited(sweep.limited, headroom);
            EXPECT_NE(outcome, kAltered);
            if (outcome == kCrashed) {
                ++crashed;
                crashes += " " + std::to_string(headroom / 1024);
            }
            stored += outcome == kStored ? 1 : 0;
        }
        EXPECT_GT(stored, 0) << "no headroom was enough";
        if (JWTGEN_JANSSON_FIXED)
            EXPECT_EQ(crashed, 0) << "crashed at KiB of headroom:" << crashes;
        else if (crashed > 0)
            printf("%s: without the Jansson fix, crashed at KiB of headroom:%s\n", sweep.what, crashes.c_str());
    }
}

// A 150 MB JSON string under a 200 MB cap comes back at once, refused.
TEST(MemoryLimit, AHugeJsonClaimUnderACapIsRefused)
{
    const LimitedCall limited{
        [](IJWTGenerator*) {},
        [](IJWTGenerator* g) {
            // Made under the cap, as a host that has little room would.
            const std::string json = "{\"big\":\"" + std::string(150 * kMiB, 'x') + "\"}";
            HostString host(json.begin(), json.end());
            return g->AddClaim(host.c_str());
        },
        [](IJWTGenerator*) { return false; }, [](IJWTGenerator* g) { return Claims(g) == "{}"; }};
    // The text and its host form take 450 MB: the cap is on what follows.
    const Outcome outcome = RunLimited(limited, 650 * kMiB);
    EXPECT_EQ(outcome, kRefused);
}

} // namespace
} // namespace jwtgen_test
