// Threads released together, for the tests that need calls to overlap:
// every thread waits at a gate until all have started, then all go.
#ifndef JWTGEN_TESTS_SUPPORT_RUN_TOGETHER_H
#define JWTGEN_TESTS_SUPPORT_RUN_TOGETHER_H

#include <stddef.h>

#include <atomic>
#include <thread>
#include <vector>

namespace jwtgen_test {

// Runs body(i) for i from 0 to count - 1, each on a thread of its own, all
// released at once, and returns when every one has ended.
template <typename Body>
void RunTogether(size_t count, Body body)
{
    std::atomic<size_t> waiting{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            waiting.fetch_add(1);
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            body(i);
        });
    }
    while (waiting.load() != count)
        std::this_thread::yield();
    go.store(true, std::memory_order_release);
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace jwtgen_test

#endif
