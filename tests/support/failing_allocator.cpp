/*
 * Decides, from a return address, whether an allocation call comes from one loaded object and
 * should fail. A successful Find must come first: it stores the object's address range, which
 * ShouldFail tests before it counts the call down. Until then the range is empty and no call
 * fails. FailEachInTurn arms the allocator once per run and compares failed() before and after to
 * learn whether a failure was reached.
 */
#include "support/failing_allocator.h"

#include <gtest/gtest.h>

#include <link.h>
#include <stdlib.h>
#include <string.h>

namespace jwtgen_test {
namespace {

// Carried through the void pointer of dl_iterate_phdr; a start of 0 means no segment has been seen
// yet.
struct Search {
    const std::string* text;
    bool whole;
    uintptr_t start;
    uintptr_t end;
};

int InspectObject(struct dl_phdr_info* info, size_t, void* data)
{
    Search& search = *static_cast<Search*>(data);
    if (info->dlpi_name == nullptr)
        return 0;
    const bool matches = search.whole ? *search.text == info->dlpi_name
                                      : strstr(info->dlpi_name, search.text->c_str()) != nullptr;
    if (!matches)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // Segments are placed relative to the load base. Segments at 0 (size 0x1000) and 0x3000
        // (size 0x500) give one range from base to base + 0x3500, gaps included.
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t end = start + segment.p_memsz;
        if (search.start == 0 || start < search.start)
            search.start = start;
        if (end > search.end)
            search.end = end;
    }
    // A nonzero return ends the walk, so the first matching object wins.
    return 1;
}

} // namespace

bool CFailingAllocator::Find(const std::string& text, bool whole)
{
    Search search{&text, whole, 0, 0};
    dl_iterate_phdr(InspectObject, &search);
    // Overwritten even when nothing matched, which leaves the range empty.
    m_start = search.start;
    m_end = search.end;
    return m_start < m_end;
}

bool CFailingAllocator::FindObjectAt(const std::string& path) { return Find(path, true); }
bool CFailingAllocator::FindObjectNamed(const std::string& part) { return Find(part, false); }

bool CFailingAllocator::ShouldFail(const void* caller)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    if (address < m_start || address >= m_end)
        return false;
    // Counted before the armed check, so calls() also grows while disarmed.
    ++m_calls;
    if (m_letThrough < 0)
        return false;
    if (m_letThrough > 0) {
        --m_letThrough;
        return false;
    }
    // Arm(2, 1) passes two calls, fails the third, passes the fourth, fails the fifth and is then
    // disarmed at -1. With m_fromThenOn the count stays at 0, so each later call fails.
    if (!m_fromThenOn) {
        m_letThrough = m_thenLetThrough;
        m_thenLetThrough = -1;
    }
    ++m_failed;
    return true;
}

int FailEachInTurn(CFailingAllocator& allocator, int limit, const std::function<void()>& setUp,
                   const std::function<int32_t()>& run, const std::function<void(const CFailedRun&)>& check)
{
    for (int n = 0; n < limit; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n + 1) + " fails");
        setUp();
        const int before = allocator.failed();
        allocator.Arm(n);
        const int32_t status = run();
        allocator.Disarm();
        const bool failed = allocator.failed() != before;
        check({n, status, failed});
        if (!failed)
            return n;
    }
    ADD_FAILURE() << "the operation never got through";
    return limit;
}

bool CFailingAllocator::AllocatorIsValgrinds()
{
    const char* preload = getenv("LD_PRELOAD");
    return preload != nullptr && strstr(preload, "vgpreload") != nullptr;
}

} // namespace jwtgen_test
