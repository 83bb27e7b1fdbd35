/* A C host as MSVC builds one against jwtgen.lib: the factory is resolved
 * by the loader through the import library, not by GetProcAddress. It
 * signs an HS256 token (issuer "import-library-host") with the key
 * "demo-secret" and writes it, one line, to standard output; the exit code
 * is 0 on success.
 *
 * No C run-time is linked (there is no MSVC CRT to link against here), so
 * the entry point is our own and calls only kernel32. */
#include <jwtgen/jwtgen_c.h>

/* The three kernel32 functions used, declared here: MinGW-w64's windows.h
 * does not compile for Clang's MSVC target. */
typedef unsigned long DWORD;
typedef void* HANDLE;
#define STD_OUTPUT_HANDLE ((DWORD)-11)
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written,
    void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);

__declspec(dllimport) jwtgen_generator* JWTGEN_C_CALL CreateJWTGenerator(void);

/* A token is ASCII: each UTF-16 unit narrows to one byte. */
static DWORD narrow(const jwtgen_char* text, char* out, DWORD room)
{
    DWORD length = 0;
    while (text[length] != 0 && length + 1 < room) {
        out[length] = (char)text[length];
        ++length;
    }
    out[length++] = '\n';
    return length;
}

/* Every step must succeed; the first that does not ends the run. */
static int32_t sign(jwtgen_generator* gen, const jwtgen_char** token)
{
    int32_t status = gen->table->SetIssuer(gen, L"import-library-host");
    if (status == JWT_OK)
        status = gen->table->SetKey(gen, L"demo-secret");
    if (status == JWT_OK)
        status = gen->table->SetAlgorithm(gen, JWT_ALGORITHM_HS256);
    return status == JWT_OK ? gen->table->GenerateToken(gen, token, 1) : status;
}

static int sign_and_print(void)
{
    static char line[4096];
    jwtgen_generator* gen = CreateJWTGenerator();
    const jwtgen_char* token = NULL;
    DWORD written = 0;
    DWORD length;
    int failed;
    if (gen == NULL)
        return 3;
    failed = sign(gen, &token) != JWT_OK;
    if (!failed) {
        length = narrow(token, line, sizeof line);
        failed = !WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, length, &written, NULL) || written != length;
    }
    gen->table->Destroy(gen);
    return failed;
}

void __cdecl host_entry(void)
{
    ExitProcess((unsigned int)sign_and_print());
}
