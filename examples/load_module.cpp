// A C++ host: load the module, sign an HS256 token, print it.
#include <dlfcn.h>
#include <stdio.h>

#include <jwtgen/jwtgen.h>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "libjwtgen.so";
    void* module = dlopen(path, RTLD_NOW);
    if (module == nullptr) {
        fprintf(stderr, "load_module: cannot load %s: %s\n", path, dlerror());
        return 3;
    }
    void* create = dlsym(module, "CreateJWTGenerator");
    // The address is cast to the factory's type and called in one step. Without the export nothing
    // is called, and gen is null just as when the factory fails.
    JWT::IJWTGenerator* gen = create ? reinterpret_cast<JWT::CreateJWTGeneratorFn>(create)() : nullptr;
    if (gen == nullptr) {
        fprintf(stderr, "load_module: %s\n", create ? "CreateJWTGenerator gave no generator (out of memory)"
                                                    : "the library has no export CreateJWTGenerator");
        dlclose(module);
        return 3;
    }
    gen->SetSubject(u"alice");
    gen->AddClaim(u"admin", true);
    gen->SetKey(u"demo-secret");
    const char16_t* token = nullptr;
    // Token generation is tried only if the algorithm is accepted, so status holds the first of
    // these two calls to fail.
    int32_t status = gen->SetAlgorithm(JWT::JWT_ALGORITHM_HS256);
    if (status == JWT::JWT_OK)
        status = gen->GenerateToken(&token, true);
    // Stops at the terminating zero. Testing the status first keeps the loop from reading a null
    // token.
    for (const char16_t* c = token; status == JWT::JWT_OK && *c != 0; ++c)
        putchar(static_cast<char>(*c));  // a token is ASCII
    putchar('\n');
    if (status != JWT::JWT_OK)
        fprintf(stderr, "load_module: the module refused with status %d\n", static_cast<int>(status));
    // The generator is ended through its own method, not with delete, because the module created
    // it. It must happen while the module is still loaded.
    gen->Destroy();
    dlclose(module);
    return status == JWT::JWT_OK ? 0 : 1;
}
