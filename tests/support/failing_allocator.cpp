/*
 * Takes the address range one loaded object spans from its program headers, then counts down the
 * calls whose caller address lies inside it until one is told to fail. A Find method has to
 * succeed before the countdown can match a caller, since the range starts out empty.
 */
#include "support/failing_allocator.h"

#include <link.h>
#include <stdlib.h>
#include <string.h>

namespace jwtgen_test {
namespace {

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
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t end = start + segment.p_memsz;
        // A start of 0 means not set yet. Segments at 0x1000-0x2000 and 0x3000-0x4000 give the
        // single range 0x1000-0x4000, gap included.
        if (search.start == 0 || start < search.start)
            search.start = start;
        if (end > search.end)
            search.end = end;
    }
    // Nonzero ends the walk, so the first matching object wins.
    return 1;
}

} // namespace

bool CFailingAllocator::Find(const std::string& text, bool whole)
{
    Search search{&text, whole, 0, 0};
    dl_iterate_phdr(InspectObject, &search);
    // With no match both bounds are 0, which drops an earlier range and leaves ShouldFail matching
    // no caller.
    m_start = search.start;
    m_end = search.end;
    return m_start < m_end;
}

bool CFailingAllocator::FindObjectAt(const std::string& path) { return Find(path, true); }
bool CFailingAllocator::FindObjectNamed(const std::string& part) { return Find(part, false); }

bool CFailingAllocator::ShouldFail(const void* caller)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    if (m_letThrough < 0 || address < m_start || address >= m_end)
        return false;
    // After Arm(2) two calls pass (2 to 1, 1 to 0), then the third fails and disarms.
    if (m_letThrough > 0) {
        --m_letThrough;
        return false;
    }
    m_letThrough = -1;
    ++m_failed;
    return true;
}

bool CFailingAllocator::AllocatorIsValgrinds()
{
    const char* preload = getenv("LD_PRELOAD");
    return preload != nullptr && strstr(preload, "vgpreload") != nullptr;
}

} // namespace jwtgen_test
