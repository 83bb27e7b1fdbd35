#include "host/module_loader.h"

#include "host/host_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace jwtgen_host {
namespace {

#ifndef JWTGEN_MODULE_FILE_NAME
#error "the build names the module file (JWTGEN_MODULE_FILE_NAME)"
#endif
#ifndef JWTGEN_INSTALLED_MODULE_DIR
#error "the build names the installed module directory relative to the command"
#endif

constexpr const char* kFactoryName = "CreateJWTGenerator";

#if defined(_WIN32)

std::wstring Widen(const std::string& utf8);

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring Widen(const std::string& utf8)
{
    HostString wide;
    Utf8ToHost(utf8, &wide);
    return wide;
}

std::string LastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD units = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = units > 0 ? HostToUtf8(text) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string ExecutableDirectory()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD units = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (units == 0)
            return std::string();
        if (units < path.size()) {
            path.resize(units);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return std::string();
    path.resize(slash);
    return HostToUtf8(path.c_str());
}

#else

bool FileExists(const std::string& path)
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

#endif

} // namespace

LoadedModule::~LoadedModule() { Unload(); }

void LoadedModule::Unload()
{
    if (m_handle == nullptr)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(m_handle));
#else
    dlclose(m_handle);
#endif
    m_handle = nullptr;
    m_factory = nullptr;
}

bool LoadedModule::Load(const std::string& path, std::string* error)
{
    Unload();
    m_path = path;
    const std::string advice = "; give --module the path of " JWTGEN_MODULE_FILE_NAME;
#if defined(_WIN32)
    HMODULE handle = LoadLibraryW(Widen(path).c_str());
    if (handle == nullptr) {
        *error = "cannot load the module " + path + ": " + LastErrorText() + advice;
        return false;
    }
    FARPROC symbol = GetProcAddress(handle, kFactoryName);
    if (symbol == nullptr) {
        FreeLibrary(handle);
        *error = path + " has no export " + kFactoryName + ", so it is not the jwtgen module" + advice;
        return false;
    }
    m_handle = handle;
    m_factory = reinterpret_cast<JWT::CreateJWTGeneratorFn>(reinterpret_cast<void*>(symbol));
#else
    // A bare file name would send dlopen searching the library path; the
    // user named a file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error = "cannot load the module " + path + ": " + (reason != nullptr ? reason : "unknown error") + advice;
        return false;
    }
    void* symbol = dlsym(handle, kFactoryName);
    if (symbol == nullptr) {
        dlclose(handle);
        *error = path + " has no export " + kFactoryName + ", so it is not the jwtgen module" + advice;
        return false;
    }
    m_handle = handle;
    m_factory = reinterpret_cast<JWT::CreateJWTGeneratorFn>(symbol);
#endif
    return true;
}

std::vector<std::string> DefaultModulePaths()
{
    std::vector<std::string> paths;
    const std::string directory = ExecutableDirectory();
    if (directory.empty())
        return paths;
    const std::string installed = JWTGEN_INSTALLED_MODULE_DIR;
    const std::string relatives[] = {
        "", installed.empty() || installed == "." ? "" : "/" + installed, "/../lib", "/../module"};
    for (const std::string& relative : relatives) {
        const std::string path = directory + relative + "/" JWTGEN_MODULE_FILE_NAME;
        bool known = false;
        for (const std::string& seen : paths)
            known = known || seen == path;
        if (!known)
            paths.push_back(path);
    }
    return paths;
}

bool LoadModule(const std::string& requested, LoadedModule* module, std::string* error)
{
    if (!requested.empty())
        return module->Load(requested, error);
    const std::vector<std::string> paths = DefaultModulePaths();
    for (const std::string& path : paths) {
        if (FileExists(path))
            return module->Load(path, error);
    }
    std::string looked;
    for (const std::string& path : paths)
        looked += (looked.empty() ? "" : ", ") + path;
    *error = "cannot find the module " JWTGEN_MODULE_FILE_NAME " beside the command (looked for "
        + (looked.empty() ? std::string("the command's own directory, which is unknown") : looked)
        + "); install it there or give --module PATH";
    return false;
}

} // namespace jwtgen_host
