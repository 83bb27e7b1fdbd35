// Failing one allocation on demand, for a test program that interposes an
// allocator function (calloc, malloc) for the code it loads: the program's
// own definition asks ShouldFail with the address it was called from, and
// fails the call when told to. Only calls from code inside one loaded
// object count, so the rest of the process allocates as usual.
#ifndef JWTGEN_TESTS_SUPPORT_FAILING_ALLOCATOR_H
#define JWTGEN_TESTS_SUPPORT_FAILING_ALLOCATOR_H

#include <stdint.h>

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
    // and disarms.
    void Arm(int letThrough) { m_letThrough = letThrough; }
    void Disarm() { m_letThrough = -1; }
    int failed() const { return m_failed; }

    // For the interposed function: whether its call from caller is the one
    // to fail. Allocates nothing.
    bool ShouldFail(const void* caller);

    // Valgrind replaces the allocator for the whole program, the test's own
    // definition included, so that nothing can be failed.
    static bool AllocatorIsValgrinds();

private:
    bool Find(const std::string& text, bool whole);

    int m_letThrough = -1;  // -1: disarmed
    int m_failed = 0;
    uintptr_t m_start = 0;
    uintptr_t m_end = 0;
};

} // namespace jwtgen_test

#endif
