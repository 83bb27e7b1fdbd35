// Failing one allocation on demand, for a test program that interposes an
// allocator function (calloc, malloc) for the code it loads: the program's
// own definition asks ShouldFail with the address it was called from, and
// fails the call when told to. Only calls from code inside one loaded
// object count, so the rest of the process allocates as usual.
#ifndef JWTGEN_TESTS_SUPPORT_FAILING_ALLOCATOR_H
#define JWTGEN_TESTS_SUPPORT_FAILING_ALLOCATOR_H

#include <stdint.h>

#include <functional>
#include <string>

namespace jwtgen_test {

class CFailingAllocator {
public:
    // Constant-initialised, so that allocations made before main can ask.
    constexpr CFailingAllocator() = default;

    // The loaded object whose path is path, or whose path holds part;
    // false when none is loaded.
    bool FindObjectAt(const std::string& path);
    bool FindObjectNamed(const std::string& part);

    // Lets letThrough calls from the object through, fails the next one,
    // then (thenLetThrough not -1) lets that many more through and fails
    // the next, and disarms.
    void Arm(int letThrough, int thenLetThrough = -1)
    {
        m_letThrough = letThrough;
        m_thenLetThrough = thenLetThrough;
    }
    // Lets letThrough calls through and fails every one after, until
    // disarmed: memory that stays exhausted.
    void ArmFrom(int letThrough)
    {
        Arm(letThrough);
        m_fromThenOn = true;
    }
    void Disarm()
    {
        m_letThrough = m_thenLetThrough = -1;
        m_fromThenOn = false;
    }
    // Disarms for a while (checks between the steps of a run), and arms
    // again with what was left.
    void Pause()
    {
        m_paused[0] = m_letThrough;
        m_paused[1] = m_thenLetThrough;
        Disarm();
    }
    void Resume() { Arm(m_paused[0], m_paused[1]); }
    int failed() const { return m_failed; }
    // Calls from the object so far, failed or not.
    int calls() const { return m_calls; }

    // For the interposed function: whether its call from caller is the one
    // to fail. Allocates nothing.
    bool ShouldFail(const void* caller);

    // Valgrind replaces the allocator for the whole program, the test's own
    // definition included, so that nothing can be failed.
    static bool AllocatorIsValgrinds();

private:
    bool Find(const std::string& text, bool whole);

    int m_letThrough = -1;  // -1: disarmed
    int m_thenLetThrough = -1;
    int m_failed = 0;
    int m_calls = 0;
    bool m_fromThenOn = false;
    int m_paused[2] = {-1, -1};
    uintptr_t m_start = 0;
    uintptr_t m_end = 0;
};

// One operation run with the (n+1)-th allocation from the object failed,
// for n = 0, 1, ... until a run in which none was failed: setUp (not armed)
// makes what the run needs, run is armed, and check sees each run's
// status, whether it failed one, and n. Returns how many runs failed one,
// or limit when none got through (a test failure).
struct CFailedRun {
    int n;
    int32_t status;
    bool failed;
};
int FailEachInTurn(CFailingAllocator& allocator, int limit, const std::function<void()>& setUp,
                   const std::function<int32_t()>& run, const std::function<void(const CFailedRun&)>& check);

} // namespace jwtgen_test

#endif
