#include "host/sign/module_loader.h"

#include "host/platform/platform.h"

namespace jwtgen_host {
namespace {

#ifndef JWTGEN_MODULE_FILE_NAME
#error "the build names the module file (JWTGEN_MODULE_FILE_NAME)"
#endif
#ifndef JWTGEN_INSTALLED_MODULE_DIR
#error "the build names the installed module directory relative to the command"
#endif

constexpr const char* kFactoryName = "CreateJWTGenerator";

} // namespace

LoadedModule::~LoadedModule() { Unload(); }

void LoadedModule::Unload()
{
    if (m_handle == nullptr)
        return;
    CloseLibrary(m_handle);
    m_handle = nullptr;
    m_factory = nullptr;
}

bool LoadedModule::Load(const std::string& path, std::string* error)
{
    Unload();
    m_path = path;
    const std::string advice = "; give --module the path of " JWTGEN_MODULE_FILE_NAME;
    std::string reason;
    LibraryHandle handle = OpenLibrary(path, &reason);
    if (handle == nullptr) {
        *error = "cannot load the module " + path + ": " + reason + advice;
        return false;
    }
    void* symbol = FindExport(handle, kFactoryName);
    if (symbol == nullptr) {
        CloseLibrary(handle);
        *error = path + " has no export " + kFactoryName + ", so it is not the jwtgen module" + advice;
        return false;
    }
    m_handle = handle;
    m_factory = reinterpret_cast<JWT::CreateJWTGeneratorFn>(symbol);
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
    if (!requested.empty()) {
        // A name that is no file may be a secret typed after the wrong
        // option, so it is not repeated.
        if (!IsRegularFile(requested)) {
            *error = "cannot find the module named by --module: there is no such file (the name is not shown, "
                "in case it is a secret typed in the wrong place); give --module the path of "
                JWTGEN_MODULE_FILE_NAME;
            return false;
        }
        return module->Load(requested, error);
    }
    const std::vector<std::string> paths = DefaultModulePaths();
    for (const std::string& path : paths) {
        if (IsRegularFile(path))
            return module->Load(path, error);
    }
    std::string looked;
    for (const std::string& path : paths)
        looked += (looked.empty() ? "" : ", ") + path;
    *error = "cannot find the module " JWTGEN_MODULE_FILE_NAME " (looked for "
        + (looked.empty() ? std::string("the command's own directory, which is unknown") : looked)
        + "); install it there or give --module PATH";
    return false;
}

} // namespace jwtgen_host
