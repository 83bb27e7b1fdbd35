// Concurrent first use: many threads of a host make their first RS and ES
// signatures at the same moment, in a process where OpenSSL has not been
// used before. A fault there shows in some processes only, so
// first_use_child is run as a fresh process many times over, and every one
// of them must sign correctly on every thread and afterwards.
//
// JWTGEN_FIRST_USE_PROCESSES and JWTGEN_FIRST_USE_THREADS change the number
// of processes (100) and of threads in each (32). Where the fault shows
// in one process of twenty, 100 processes miss it less than once in a
// hundred runs.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/run_command.h"

namespace jwtgen_test {
namespace {

long Setting(const char* name, long fallback)
{
    const char* text = getenv(name);
    const long value = text != nullptr ? strtol(text, nullptr, 10) : 0;
    return value > 0 ? value : fallback;
}

TEST(FirstUse, ManyThreadsSignAtOnceInEveryFreshProcess)
{
    const long processes = Setting("JWTGEN_FIRST_USE_PROCESSES", 100);
    const std::string threads = std::to_string(Setting("JWTGEN_FIRST_USE_THREADS", 32));
    long broken = 0;
    long threadsFailed = 0;
    std::string report;
    for (long run = 0; run < processes; ++run) {
        const CommandResult result = RunCommand({JWTGEN_FIRST_USE_CHILD, threads});
        if (result.exitCode == 0 && result.out == "ok\n")
            continue;
        ++broken;
        long failed = 0;
        if (sscanf(result.out.c_str(), "failed threads %ld", &failed) == 1)
            threadsFailed += failed;
        if (broken <= 5)
            report += "\n  process " + std::to_string(run) + " (exit " + std::to_string(result.exitCode) +
                      "): " + result.out + result.err;
    }
    RecordProperty("broken_processes", static_cast<int>(broken));
    RecordProperty("failed_threads", static_cast<int>(threadsFailed));
    EXPECT_EQ(broken, 0) << broken << " of " << processes << " processes broken, " << threadsFailed
                         << " threads failed in all:" << report;
}

} // namespace
} // namespace jwtgen_test
