// jwtgen-bench-memory: the heap one generator holds, measured through the
// real boundary. The program defines the allocator functions itself, so the
// loaded module and the libraries under it (libjwt, Jansson, OpenSSL, the C++
// runtime) allocate through them; each block's requested size is kept in a
// fixed table beside glibc's heap, and what is live is summed at each step:
//   created      CreateJWTGenerator
//   12 claims    the benchmark's 12 claims set through the table
//   keyed        SetKey and SetAlgorithm (HS256)
//   one token    GenerateToken, encoded
// Requested bytes are what the code asks for; "heap" bytes are glibc's
// mallinfo2 in-use bytes, chunk headers and rounding included. One
// generator is made, used and destroyed first, so that OpenSSL's and the
// runtime's caches made on first use are not counted; then `count`
// generators are alive together and the figures given per generator.
// Not a test and not timed: a figure for bench/RESULTS.md.
#include <errno.h>
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <jwtgen/jwtgen.h>

#include "host_claims.h"
#include "load_module.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Live blocks by address, open addressing; the program allocates far fewer
// than this holds while it counts.
constexpr size_t kSlots = size_t{1} << 20;
struct Slot {
    void* block;
    size_t size;
};
Slot g_slots[kSlots];
void* const kRemoved = reinterpret_cast<void*>(uintptr_t{1});
size_t g_liveBytes = 0;
size_t g_liveBlocks = 0;
size_t g_allocations = 0;  // every successful allocation, for the step's count

size_t SlotOf(const void* block)
{
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull) & (kSlots - 1);
}

void Track(void* block, size_t size)
{
    if (block == nullptr)
        return;
    for (size_t i = SlotOf(block);; i = (i + 1) & (kSlots - 1)) {
        if (g_slots[i].block == nullptr || g_slots[i].block == kRemoved) {
            g_slots[i] = {block, size};
            break;
        }
    }
    g_liveBytes += size;
    ++g_liveBlocks;
    ++g_allocations;
}

void Untrack(void* block)
{
    if (block == nullptr)
        return;
    for (size_t i = SlotOf(block); g_slots[i].block != nullptr; i = (i + 1) & (kSlots - 1)) {
        if (g_slots[i].block == block) {
            g_liveBytes -= g_slots[i].size;
            --g_liveBlocks;
            g_slots[i].block = kRemoved;
            return;
        }
    }
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    Track(block, size);
    return block;
}

void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    Track(block, count * size);
    return block;
}

void* realloc(void* block, size_t size)
{
    void* moved = __libc_realloc(block, size);
    if (moved != nullptr || size == 0) {
        Untrack(block);
        Track(moved, size);
    }
    return moved;
}

void free(void* block)
{
    Untrack(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    Track(block, size);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    Track(block, size);
    *out = block;
    return 0;
}

} // extern "C"

namespace {

using JWT::Boolean;
using JWT::HostChar;
using JWT::IJWTGenerator;
using JWT::JWT_OK;
using jwtgen_bench::H;
using jwtgen_bench::HostClaims;
using jwtgen_bench::HostString;
using jwtgen_bench::SetClaims;

const HostString& Key()
{
    static const HostString key = H("a-256-bit-secret-for-the-memory-count!!");
    return key;
}

struct Live {
    size_t bytes;
    size_t blocks;
    size_t heap;
    size_t allocations;
};

Live Now()
{
    const struct mallinfo2 info = mallinfo2();
    return Live{g_liveBytes, g_liveBlocks, info.uordblks, g_allocations};
}

const char* const kSteps[] = {"created", "12 claims", "keyed (HS256)", "one token"};
constexpr int kStepCount = 4;

// Runs every step on every generator in turn (all of them alive), and the
// live figures after each step.
bool Measure(JWT::CreateJWTGeneratorFn factory, const HostClaims& t, size_t count, Live (&after)[kStepCount + 1],
             std::vector<IJWTGenerator*>& generators)
{
    generators.assign(count, nullptr);
    after[0] = Now();
    for (IJWTGenerator*& g : generators)
        if ((g = factory()) == nullptr)
            return false;
    after[1] = Now();
    for (IJWTGenerator* g : generators)
        if (!SetClaims(g, t))
            return false;
    after[2] = Now();
    for (IJWTGenerator* g : generators)
        if (g->SetKey(Key().c_str()) != JWT_OK || g->SetAlgorithm(JWT::JWT_ALGORITHM_HS256) != JWT_OK)
            return false;
    after[3] = Now();
    const HostChar* token = nullptr;
    for (IJWTGenerator* g : generators)
        if (g->GenerateToken(&token, Boolean::True) != JWT_OK)
            return false;
    after[4] = Now();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const size_t count = argc > 1 ? strtoul(argv[1], nullptr, 10) : 100;
    if (count == 0) {
        fprintf(stderr, "jwtgen-bench-memory: no generators to measure\n");
        return 1;
    }
    const char* path = jwtgen_bench::ModulePath();
    const JWT::CreateJWTGeneratorFn factory = jwtgen_bench::LoadFactory("jwtgen-bench-memory", path);
    if (factory == nullptr)
        return 1;
    const HostClaims texts;
    Key();
    Live after[kStepCount + 1];
    std::vector<IJWTGenerator*> generators;
    generators.reserve(count);
    // First use: whatever the libraries keep for the process.
    if (!Measure(factory, texts, 1, after, generators))
        return 1;
    generators[0]->Destroy();
    if (!Measure(factory, texts, count, after, generators)) {
        fprintf(stderr, "jwtgen-bench-memory: a table call failed\n");
        return 1;
    }
    for (IJWTGenerator* g : generators)
        g->Destroy();
    const Live left = Now();
    printf("module: %s\ngenerators alive together: %zu\n\n", path, count);
    printf("| After | Requested bytes | Blocks | Heap bytes (mallinfo2) | Allocations in the step |\n");
    printf("|---|---|---|---|---|\n");
    for (int step = 0; step < kStepCount; ++step) {
        const Live& end = after[step + 1];
        const Live& start = after[0];
        printf("| %s | %zu | %zu | %zu | %zu |\n", kSteps[step], (end.bytes - start.bytes) / count,
               (end.blocks - start.blocks) / count, (end.heap - start.heap) / count,
               (end.allocations - after[step].allocations) / count);
    }
    printf("\nleft after every Destroy: %td requested bytes in %td blocks\n",
           static_cast<ptrdiff_t>(left.bytes - after[0].bytes), static_cast<ptrdiff_t>(left.blocks - after[0].blocks));
    return 0;
}
