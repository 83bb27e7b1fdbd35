// The module as a host loads it, for the benchmark programs: by path at run
// time, its one export found by name.
#ifndef JWTGEN_BENCH_LOAD_MODULE_H
#define JWTGEN_BENCH_LOAD_MODULE_H

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <jwtgen/jwtgen.h>

namespace jwtgen_bench {

// $JWTGEN_MODULE, or the module of this build.
inline const char* ModulePath()
{
    const char* path = getenv("JWTGEN_MODULE");
    return path != nullptr ? path : JWTGEN_MODULE_PATH;
}

// The factory of the module at path; null, with a line on stderr from
// program saying why, when it cannot be loaded or has no factory.
inline JWT::CreateJWTGeneratorFn LoadFactory(const char* program, const char* path)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        fprintf(stderr, "%s: cannot load %s: %s\n", program, path, dlerror());
        return nullptr;
    }
    void* symbol = dlsym(handle, "CreateJWTGenerator");
    if (symbol == nullptr) {
        fprintf(stderr, "%s: %s has no CreateJWTGenerator\n", program, path);
        return nullptr;
    }
    return reinterpret_cast<JWT::CreateJWTGeneratorFn>(symbol);
}

} // namespace jwtgen_bench

#endif
