// Which OpenSSL, libjwt and Jansson a host process really runs the module
// with: the very files the build was configured with, one of each, and the
// OpenSSL release its headers named. A run path that lets the system's copy
// in (one libcrypto.so.3 serves a whole process, whichever came first) would
// test another stack than the one the build names. The module carries its
// libjwt and Jansson inside: then no libjwt or libjansson is loaded at all
// (the build names none), and only a build against the system's shared
// ones (JWTGEN_SYSTEM_DEPS) loads them.
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include "support/module.h"

namespace jwtgen_test {
namespace {

struct Loaded {
    std::string path;      // as the loader found it
    std::string realPath;  // links resolved
};

std::string RealPath(const char* path)
{
    char* real = realpath(path, nullptr);
    if (real == nullptr)
        return std::string("(unresolved) ") + path;
    std::string result(real);
    free(real);
    return result;
}

// Every loaded object whose file name starts with stem.
std::vector<Loaded> LoadedObjects(const std::string& stem)
{
    struct Search {
        const std::string* stem;
        std::vector<Loaded> found;
    } search{&stem, {}};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0')
                return 0;
            const char* slash = strrchr(info->dlpi_name, '/');
            const char* file = slash != nullptr ? slash + 1 : info->dlpi_name;
            if (strncmp(file, s->stem->c_str(), s->stem->size()) == 0)
                s->found.push_back({info->dlpi_name, RealPath(info->dlpi_name)});
            return 0;
        },
        &search);
    return search.found;
}

struct Library {
    const char* stem;      // file name up to its first dot, and the dot
    const char* expected;  // the file the build linked; "" for none
};

const Library kLibraries[] = {
    {"libcrypto.", JWTGEN_EXPECT_CRYPTO_LIBRARY},
    {"libjwt.", JWTGEN_EXPECT_JWT_LIBRARY},
    {"libjansson.", JWTGEN_EXPECT_JANSSON_LIBRARY},
};

TEST(LoadedLibraries, TheModuleRunsWithTheLibrariesOfItsBuild)
{
    ASSERT_NE(Module::Get().factory(), nullptr);
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.stem);
        const std::vector<Loaded> found = LoadedObjects(library.stem);
        if (library.expected[0] == '\0') {
            EXPECT_TRUE(found.empty()) << "the module carries its own, yet " << found[0].realPath << " is loaded";
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << "expected one copy, of " << library.expected;
        EXPECT_EQ(found[0].realPath, RealPath(library.expected)) << "loaded as " << found[0].path;
        RecordProperty(library.stem, found[0].realPath);
    }
}

// The release comes from the loaded library itself, asked by name, against
// what the build's headers (and its pkg-config data for libjwt, which has no
// version call) named.
TEST(LoadedLibraries, OpenSslIsTheReleaseTheBuildNamed)
{
    ASSERT_NE(Module::Get().factory(), nullptr);
    const std::vector<Loaded> crypto = LoadedObjects("libcrypto.");
    ASSERT_EQ(crypto.size(), 1u);
    void* handle = dlopen(crypto[0].path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << dlerror();
    using VersionFn = const char* (*)(int);
    auto version = reinterpret_cast<VersionFn>(dlsym(handle, "OpenSSL_version"));
    ASSERT_NE(version, nullptr);
    const std::string loaded = version(OPENSSL_VERSION_STRING);
    dlclose(handle);
    EXPECT_EQ(loaded, JWTGEN_EXPECT_OPENSSL_VERSION);
    RecordProperty("openssl", loaded);
    RecordProperty("libjwt", JWTGEN_EXPECT_LIBJWT_VERSION);
    printf("OpenSSL %s from %s; libjwt %s\n", loaded.c_str(), crypto[0].realPath.c_str(),
           JWTGEN_EXPECT_LIBJWT_VERSION);
}

} // namespace
} // namespace jwtgen_test
