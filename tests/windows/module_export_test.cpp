// The module DLL as a Windows host meets it: loaded by path, its factory
// found under the undecorated name, and every position of the generator's
// table forwarded to the same position of the implementation behind it.
// The DLL here is the real entry, factory and forwarding object over a
// recording implementation (the token builder needs libraries that are not
// built for Windows here).
#include <stdint.h>

#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "recording_generator.h"
#include "slot_calls.h"

namespace jwtgen_test {
namespace {

// jwtgen.dll beside this program.
std::wstring ModulePath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"jwtgen.dll";
}

class LoadedModule : public testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryW(ModulePath().c_str());
        ASSERT_NE(m_module, nullptr) << "LoadLibraryW failed: " << GetLastError();
        m_factory = reinterpret_cast<JWT::CreateJWTGeneratorFn>(
            reinterpret_cast<void*>(GetProcAddress(m_module, "CreateJWTGenerator")));
        ASSERT_NE(m_factory, nullptr) << "no export named CreateJWTGenerator";
    }
    void TearDown() override
    {
        if (m_module != nullptr) {
            EXPECT_NE(FreeLibrary(m_module), 0);
        }
    }
    HMODULE m_module = nullptr;
    JWT::CreateJWTGeneratorFn m_factory = nullptr;
};

TEST_F(LoadedModule, ExportsOnlyTheUndecoratedName)
{
    EXPECT_EQ(GetProcAddress(m_module, "_CreateJWTGenerator@0"), nullptr);
    EXPECT_EQ(GetProcAddress(m_module, "CreateJWTGenerator@0"), nullptr);
    EXPECT_EQ(GetProcAddress(m_module, "_CreateJWTGenerator"), nullptr);
    // The only export is ordinal 1 (the .def's base) and it is the factory.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(m_module, MAKEINTRESOURCEA(1))),
              reinterpret_cast<void*>(m_factory));
    EXPECT_EQ(GetProcAddress(m_module, MAKEINTRESOURCEA(2)), nullptr);
}

TEST_F(LoadedModule, EveryPositionIsForwardedUnchanged)
{
    JWT::IJWTGenerator* generator = m_factory();
    ASSERT_NE(generator, nullptr);
    ExpectEverySlotReached(generator);
}

TEST_F(LoadedModule, GeneratorsAreDistinct)
{
    JWT::IJWTGenerator* first = m_factory();
    JWT::IJWTGenerator* second = m_factory();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Destroy(), RecordedStatus(27));
    int32_t code = 0;
    EXPECT_EQ(second->GetAlgorithm(&code), RecordedStatus(26, Word(&code)));
    EXPECT_EQ(second->Destroy(), RecordedStatus(27));
}

DWORD WINAPI Nothing(LPVOID) { return 0; }

// The entry returns TRUE for every reason: a FALSE on attach would fail the
// load, and threads that start and end while the module is loaded reach it
// too.
TEST(ModuleEntry, LoadsAndUnloadsWithoutAGenerator)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HMODULE module = LoadLibraryW(ModulePath().c_str());
        ASSERT_NE(module, nullptr) << GetLastError();
        HANDLE thread = CreateThread(nullptr, 0, Nothing, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
        CloseHandle(thread);
        EXPECT_NE(FreeLibrary(module), 0);
    }
}

} // namespace
} // namespace jwtgen_test
