// Loading the jwtgen module at run time and finding its factory by name,
// as any host does, through the platform seam (host/platform/platform.h); and where
// the module is looked for when the user names none.
#ifndef JWTGEN_HOST_MODULE_LOADER_H
#define JWTGEN_HOST_MODULE_LOADER_H

#include <string>
#include <vector>

#include <jwtgen/jwtgen.h>

namespace jwtgen_host {

// A loaded module; unloaded when this goes away, so every generator it
// made must be destroyed first.
class LoadedModule {
public:
    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();

    // Loads the module at path and finds CreateJWTGenerator; false with
    // *error saying which of the two failed.
    bool Load(const std::string& path, std::string* error);

    JWT::CreateJWTGeneratorFn factory() const { return m_factory; }
    const std::string& path() const { return m_path; }

private:
    void Unload();

    void* m_handle = nullptr;
    JWT::CreateJWTGeneratorFn m_factory = nullptr;
    std::string m_path;
};

// Where the module is looked for when no --module is given, in order:
// beside the command, the library directory of an installed layout, the
// module directory of a build tree.
std::vector<std::string> DefaultModulePaths();

// Loads the module at requested or, when that is empty, at the first of
// DefaultModulePaths() that exists.
bool LoadModule(const std::string& requested, LoadedModule* module, std::string* error);

} // namespace jwtgen_host

#endif
