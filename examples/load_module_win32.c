/* A C host on Windows: load jwtgen.dll, sign an HS256 token, print it.
 * On 32-bit x86 every slot and the factory are __stdcall: the generator
 * pointer is pushed as the first argument and the callee pops the
 * arguments. x64 has one calling convention: the same code, the generator
 * pointer first. */
#include <stdio.h>
#include <windows.h>

#include <jwtgen/jwtgen_c.h>

int main(int argc, char** argv)
{
    HMODULE module = LoadLibraryA(argc > 1 ? argv[1] : "jwtgen.dll");
    FARPROC create = module ? GetProcAddress(module, JWTGEN_FACTORY_NAME) : NULL;
    jwtgen_factory factory = (jwtgen_factory)(void (*)(void))create;
    jwtgen_generator* gen = factory ? factory() : NULL;
    const jwtgen_char* token = NULL;
    int32_t status;
    if (gen == NULL)
        return 3;
    gen->table->SetSubject(gen, L"alice");
    gen->table->AddClaimBoolean(gen, L"admin", 1);
    gen->table->SetKey(gen, L"demo-secret");
    status = gen->table->SetAlgorithm(gen, JWT_ALGORITHM_HS256);
    if (status == JWT_OK)
        status = gen->table->GenerateToken(gen, &token, 1);
    if (status == JWT_OK)
        printf("%ls\n", token); /* a token is ASCII */
    gen->table->Destroy(gen);
    FreeLibrary(module);
    return status == JWT_OK ? 0 : 1;
}
