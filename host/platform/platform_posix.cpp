// The command's platform seam on POSIX systems: dlopen, /proc/self/exe,
// and a main that has its arguments and environment as UTF-8 already, as
// the module takes text.
#include "host/platform/platform.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/command_text.h"

namespace jwtgen_host {

LibraryHandle OpenLibrary(const std::string& path, std::string* error)
{
    // A bare file name would send dlopen searching the library path; the
    // user named a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error = reason != nullptr ? reason : "unknown error";
    }
    return handle;
}

void* FindExport(LibraryHandle library, const char* name) { return dlsym(library, name); }

void CloseLibrary(LibraryHandle library) { dlclose(library); }

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFREG;
}

std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (bytes <= 0)
        return std::string();
    const std::string executable(path, static_cast<size_t>(bytes));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

FILE* OpenFileForReading(const std::string& path) { return fopen(path.c_str(), "rb"); }

FILE* OpenStandardInput() { return stdin; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

const char* EnvironmentVariable(const char* name) { return getenv(name); }

bool SpellInCodePage(const char* bytes, size_t size, SecretBuffer<JWT::HostChar>* text)
{
    return Utf8ToSecretHost(bytes, size, text);
}

std::string CodePageName() { return "UTF-8"; }

} // namespace jwtgen_host

int main(int argc, char** argv) { return jwtgen_host::RunCommandLine(argc, argv); }
