/* A C host: load the module, sign an HS256 token through the C view of the
 * table (jwtgen_c.h), print it. */
#include <dlfcn.h>
#include <stdio.h>

#include <jwtgen/jwtgen_c.h>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "libjwtgen.so";
    void* module = dlopen(path, RTLD_NOW);
    if (module == NULL) {
        fprintf(stderr, "load_module: cannot load %s: %s\n", path, dlerror());
        return 3;
    }
    /* ISO C has no conversion from an object pointer to a function pointer, so the symbol's
       address is stored through a void** view of the variable. */
    jwtgen_factory create = NULL;
    *(void**)&create = dlsym(module, JWTGEN_FACTORY_NAME);
    /* A missing export and a factory that returns NULL both end as a NULL gen; create tells them
       apart in the message. */
    jwtgen_generator* gen = create != NULL ? create() : NULL;
    if (gen == NULL) {
        fprintf(stderr, "load_module: %s\n", create != NULL ? "CreateJWTGenerator gave no generator (out of memory)"
                                                            : "the library has no export CreateJWTGenerator");
        dlclose(module);
        return 3;
    }
    gen->table->SetSubject(gen, u"alice");
    gen->table->AddClaimBoolean(gen, u"admin", 1);
    gen->table->SetKey(gen, u"demo-secret");
    const jwtgen_char* token = NULL;
    int32_t status = gen->table->SetAlgorithm(gen, JWT_ALGORITHM_HS256);
    if (status == JWT_OK)
        status = gen->table->GenerateToken(gen, &token, 1);
    /* The status is tested before *c, so a token left NULL by a refusal is never read. */
    for (const jwtgen_char* c = token; status == JWT_OK && *c != 0; ++c)
        putchar((char)*c); /* a token is ASCII */
    putchar('\n');
    if (status != JWT_OK)
        fprintf(stderr, "load_module: the module refused with status %d\n", (int)status);
    /* The generator's code lives in the module, so it must be destroyed before the library is
       unloaded. The token is not used after this. */
    gen->table->Destroy(gen);
    dlclose(module);
    /* 0 means a printed token, 1 a refusal by the module, 3 a failure to load or create. */
    return status == JWT_OK ? 0 : 1;
}
