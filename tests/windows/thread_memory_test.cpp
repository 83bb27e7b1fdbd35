// A long-running host signs on many short-lived threads. Each thread that
// signs leaves OpenSSL state behind it, and with libcrypto inside the DLL
// only the DLL can free it when the thread ends; if it does not, the host
// loses a little memory with every thread. Counted here as the bytes in use
// on every heap of the process, before and after a few thousand threads,
// with the DLL loaded by path as a host loads it.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "support/module.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

// Bytes in blocks handed out on all heaps of the process.
long long BytesInUse()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    long long total = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
                total += static_cast<long long>(entry.cbData);
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

struct Job {
    int32_t algorithm;
    std::string key;
    bool signedOne = false;
};

DWORD WINAPI SignOnce(LPVOID argument)
{
    Job* job = static_cast<Job*>(argument);
    GeneratorPtr generator = NewGenerator();
    const HostChar* token = nullptr;
    job->signedOne = generator != nullptr && generator->SetSubject(H("worker").c_str()) == JWT::JWT_OK &&
                     generator->SetKey(H(job->key).c_str()) == JWT::JWT_OK &&
                     generator->SetAlgorithm(job->algorithm) == JWT::JWT_OK &&
                     generator->GenerateToken(&token, true) == JWT::JWT_OK && token != nullptr && token[0] != 0;
    return 0;
}

// Runs `threads` threads one after another, each signing one token; false
// when a thread could not be started or did not sign.
bool RunThreads(Job* job, int threads)
{
    for (int i = 0; i < threads; ++i) {
        job->signedOne = false;
        HANDLE thread = CreateThread(nullptr, 0, SignOnce, job, 0, nullptr);
        if (thread == nullptr)
            return false;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        if (!job->signedOne)
            return false;
    }
    return true;
}

// The major version of the Wine this runs under; 0 on Windows itself.
int WineMajor()
{
    using Version = const char*(__cdecl*)();
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const auto version =
        ntdll == nullptr ? nullptr : reinterpret_cast<Version>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    return version == nullptr ? 0 : atoi(version());
}

// Wine 10 keeps some bytes of its own for every ended thread that used
// OpenSSL, even after OPENSSL_thread_stop: one static program that signs
// with ECDSA on each thread grows by 0 bytes a thread under Wine 8 and by 27
// under Wine 10, and this module's ES256 threads by 76 there. A thread whose
// OpenSSL state is never freed still loses kilobytes (2.9 in that program).
long long MaxBytesPerThread()
{
    return WineMajor() >= 10 ? 256 : 32;
}

struct Case {
    const char* name;
    int32_t algorithm;
    std::string key;
};

class ThreadMemory : public ::testing::TestWithParam<Case> {};

TEST_P(ThreadMemory, StaysFlatOverThousandsOfEndedThreads)
{
    constexpr int kWarmUp = 200;
    constexpr int kThreads = 3000;
    // Well under what a thread's OpenSSL state takes (hundreds of bytes
    // for an HMAC, kilobytes for ECDSA), well over heap bookkeeping noise.
    const long long maxBytesPerThread = MaxBytesPerThread();

    Job job{GetParam().algorithm, GetParam().key};
    // The first threads fill what OpenSSL and the heaps keep for good.
    ASSERT_TRUE(RunThreads(&job, kWarmUp));
    const long long before = BytesInUse();
    ASSERT_TRUE(RunThreads(&job, kThreads));
    const long long after = BytesInUse();

    const long long growth = after - before;
    printf("%s: %lld bytes in use before, %lld after %d threads (%+.1f bytes a thread)\n", GetParam().name, before,
           after, kThreads, static_cast<double>(growth) / kThreads);
    EXPECT_LT(growth, maxBytesPerThread * kThreads);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, ThreadMemory,
                         ::testing::Values(Case{"ES256", JWT::JWT_ALGORITHM_ES256, ReadTestKey("ec_p256_pkcs8.pem")},
                                           Case{"HS256", JWT::JWT_ALGORITHM_HS256, "a secret of the host"}),
                         [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

} // namespace
} // namespace jwtgen_test
