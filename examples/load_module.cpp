// A C++ host: load the module, sign an HS256 token, print it.
#include <dlfcn.h>
#include <stdio.h>

#include <jwtgen/jwtgen.h>

int main(int argc, char** argv)
{
    void* module = dlopen(argc > 1 ? argv[1] : "libjwtgen.so", RTLD_NOW);
    void* create = module ? dlsym(module, "CreateJWTGenerator") : nullptr;
    JWT::IJWTGenerator* gen = create ? reinterpret_cast<JWT::CreateJWTGeneratorFn>(create)() : nullptr;
    if (gen == nullptr)
        return 3;
    gen->SetSubject(u"alice");
    gen->AddClaim(u"admin", true);
    gen->SetKey(u"demo-secret");
    const char16_t* token = nullptr;
    int32_t status = gen->SetAlgorithm(JWT::JWT_ALGORITHM_HS256);
    if (status == JWT::JWT_OK)
        status = gen->GenerateToken(&token, true);
    for (const char16_t* c = token; status == JWT::JWT_OK && *c != 0; ++c)
        putchar(static_cast<char>(*c));  // a token is ASCII
    putchar('\n');
    gen->Destroy();
    dlclose(module);
    return status == JWT::JWT_OK ? 0 : 1;
}
