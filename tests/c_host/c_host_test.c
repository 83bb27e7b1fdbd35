/* A C host: loads the module by path, finds the factory by name, and drives
 * generators only through the C view of the table (jwtgen_c.h). A slot out
 * of place in that view shows up here as a wrong kind, a wrong dump or a
 * wrong signature. Each failed check prints a line; the exit status is 0
 * only when every check held.
 *
 *   c_host_test PATH-OF-MODULE
 */
#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <jwtgen/jwtgen_c.h>

/* Both check macros add to this count, and main turns it into the exit status at the end. A failed
   check does not leave its function, so one run can report several failures. */
static int failures = 0;

/* The do/while wrapper makes the macro one statement, so it stays correct after an unbraced if.
   The condition is evaluated once and its source text is printed on failure. */
#define CHECK(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                                   \
        }                                                                                 \
    } while (0)

/* The call is evaluated once, into status_, because most of these calls change the generator and
   repeating one for the message could give another status. The casts to int match the %d in the
   format. */
#define CHECK_STATUS(call, expected)                                                       \
    do {                                                                                   \
        const int32_t status_ = (call);                                                    \
        if (status_ != (expected)) {                                                       \
            fprintf(stderr, "%s:%d: %s gave %d, not %d\n", __FILE__, __LINE__, #call,     \
                (int)status_, (int)(expected));                                            \
            ++failures;                                                                    \
        }                                                                                  \
    } while (0)

/* Set by main from the looked-up symbol before the first test function runs; the test functions
   call it without checking it for null. */
static jwtgen_factory create_generator = NULL;

/* ASCII of a host text into buffer; '?' for any unit outside ASCII. */
static const char* ascii(const jwtgen_char* text, char* buffer, size_t size)
{
    size_t i = 0;
    /* A null text yields a literal instead of the buffer, so same_text reports a mismatch and does
       not read through null. */
    if (text == NULL)
        return "(null)";
    /* The bound keeps one place for the terminator: with a size of 1024 at most 1023 units are
       copied and the rest is cut off. The size must be at least 1, since the terminator is written
       in any case. */
    for (; text[i] != 0 && i + 1 < size; ++i)
        buffer[i] = text[i] < 0x80 ? (char)text[i] : '?';
    buffer[i] = '\0';
    return buffer;
}

/* Compares what ascii returns, not the buffer, so the null case works too. Text past 1023 units is
   cut before the comparison, so expected strings have to be shorter than the buffer. */
static int same_text(const jwtgen_char* text, const char* expected)
{
    char buffer[1024];
    return strcmp(ascii(text, buffer, sizeof buffer), expected) == 0;
}

/* base64url without padding, as the token carries it. */
static void base64url(const unsigned char* bytes, size_t size, char* out)
{
    size_t i = 0;
    /* EVP_EncodeBlock writes four characters for each group of three bytes begun, then a
       terminator that its result does not count. A 32-byte MAC gives 44 characters, so out needs
       45 places. */
    size_t length = (size_t)EVP_EncodeBlock((unsigned char*)out, bytes, (int)size);
    for (i = 0; i < length; ++i) {
        if (out[i] == '+')
            out[i] = '-';
        else if (out[i] == '/')
            out[i] = '_';
    }
    /* The 44 characters of a 32-byte MAC end in one '=', which leaves 43. The test on length stops
       the loop for empty input. */
    while (length > 0 && out[length - 1] == '=')
        --length;
    out[length] = '\0';
}

/* Each setter gets a value of its own, so two exchanged slots would show up as exchanged values in
   the dump. The dump lists claims by name, so the order of the calls does not show in it. */
static void every_setter_lands_in_the_dump(void)
{
    jwtgen_generator* gen = create_generator();
    const jwtgen_char* dump = NULL;
    CHECK(gen != NULL);
    if (gen == NULL)
        return;
    CHECK_STATUS(gen->table->SetSubject(gen, u"alice"), JWT_OK);
    CHECK_STATUS(gen->table->SetIssuer(gen, u"jwtgen"), JWT_OK);
    CHECK_STATUS(gen->table->SetAudience(gen, u"api"), JWT_OK);
    CHECK_STATUS(gen->table->SetJWTId(gen, u"id-1"), JWT_OK);
    CHECK_STATUS(gen->table->SetExpiration(gen, 2000000000), JWT_OK);
    CHECK_STATUS(gen->table->SetNotBefore(gen, 1000), JWT_OK);
    CHECK_STATUS(gen->table->SetIssuedAt(gen, 999), JWT_OK);
    CHECK_STATUS(gen->table->AddClaimBoolean(gen, u"admin", 1), JWT_OK);
    /* The same number goes to the boolean and the integer slot; only the dump's true against 1
       tells whether the two were exchanged. */
    CHECK_STATUS(gen->table->AddClaimInteger(gen, u"level", 1), JWT_OK);
    CHECK_STATUS(gen->table->AddClaimText(gen, u"role", u"ops"), JWT_OK);
    CHECK_STATUS(gen->table->AddClaimsJson(gen, u"{\"scope\":{\"read\":true}}"), JWT_OK);
    /* A last argument of 0 asks for the readable form: header JSON, a dot and the claims JSON,
       with no signature part. */
    CHECK_STATUS(gen->table->GenerateToken(gen, &dump, 0), JWT_OK);
    CHECK(same_text(dump, "{\"alg\":\"none\"}.{\"admin\":true,\"aud\":\"api\",\"exp\":2000000000,"
                          "\"iat\":999,\"iss\":\"jwtgen\",\"jti\":\"id-1\",\"level\":1,\"nbf\":1000,"
                          "\"role\":\"ops\",\"scope\":{\"read\":true},\"sub\":\"alice\"}"));
    CHECK_STATUS(gen->table->Destroy(gen), JWT_OK);
}

static void every_getter_reads_its_own_kind(void)
{
    jwtgen_generator* gen = create_generator();
    const jwtgen_char* text = NULL;
    int32_t number = 0;
    /* Every byte of this start value differs from the same byte of 1, so the later comparison with
       1 passes only if the getter writes the whole word. */
    jwtgen_bool word = 0x7f7f7f7f;
    CHECK(gen != NULL);
    if (gen == NULL)
        return;
    gen->table->SetSubject(gen, u"alice");
    gen->table->SetIssuer(gen, u"jwtgen");
    gen->table->SetAudience(gen, u"api");
    gen->table->SetJWTId(gen, u"id-1");
    /* Three different numbers, so that a getter reading a neighbour's claim returns the wrong one. */
    gen->table->SetExpiration(gen, 7);
    gen->table->SetNotBefore(gen, 8);
    gen->table->SetIssuedAt(gen, 9);
    CHECK_STATUS(gen->table->GetSubject(gen, &text), JWT_OK);
    CHECK(same_text(text, "alice"));
    CHECK_STATUS(gen->table->GetIssuer(gen, &text), JWT_OK);
    CHECK(same_text(text, "jwtgen"));
    CHECK_STATUS(gen->table->GetAudience(gen, &text), JWT_OK);
    CHECK(same_text(text, "api"));
    CHECK_STATUS(gen->table->GetJWTId(gen, &text), JWT_OK);
    CHECK(same_text(text, "id-1"));
    CHECK_STATUS(gen->table->GetExpiration(gen, &number), JWT_OK);
    CHECK(number == 7);
    CHECK_STATUS(gen->table->GetNotBefore(gen, &number), JWT_OK);
    CHECK(number == 8);
    CHECK_STATUS(gen->table->GetIssuedAt(gen, &number), JWT_OK);
    CHECK(number == 9);

    /* Slot 14 with 1 is JSON true, slot 15 with 1 the integer 1: each reads
     * back only through its own getter. */
    CHECK_STATUS(gen->table->AddClaimBoolean(gen, u"flag", 2), JWT_OK);
    CHECK_STATUS(gen->table->AddClaimInteger(gen, u"count", 1), JWT_OK);
    CHECK_STATUS(gen->table->AddClaimText(gen, u"role", u"ops"), JWT_OK);
    /* The flag was stored from the word 2 and still reads back as 1: the claim keeps only true or
       false, not the word given. */
    CHECK_STATUS(gen->table->GetClaimBoolean(gen, u"flag", &word), JWT_OK);
    CHECK(word == 1);
    CHECK_STATUS(gen->table->GetClaimInteger(gen, u"flag", &number), JWT_ERR_WRONG_KIND);
    CHECK_STATUS(gen->table->GetClaimInteger(gen, u"count", &number), JWT_OK);
    CHECK(number == 1);
    CHECK_STATUS(gen->table->GetClaimBoolean(gen, u"count", &word), JWT_ERR_WRONG_KIND);
    CHECK_STATUS(gen->table->GetClaimText(gen, u"role", &text), JWT_OK);
    CHECK(same_text(text, "ops"));
    CHECK_STATUS(gen->table->GetClaimText(gen, u"count", &text), JWT_ERR_WRONG_KIND);

    CHECK_STATUS(gen->table->DeleteClaim(gen, u"role"), JWT_OK);
    CHECK_STATUS(gen->table->GetClaimText(gen, u"role", &text), JWT_ERR_NOT_FOUND);
    /* A null name deletes every claim; the subject, set at the start and never deleted by name, is
       gone afterwards. */
    CHECK_STATUS(gen->table->DeleteClaim(gen, NULL), JWT_OK);
    CHECK_STATUS(gen->table->GetSubject(gen, &text), JWT_ERR_NOT_FOUND);
    CHECK_STATUS(gen->table->Destroy(gen), JWT_OK);
}

static void key_and_algorithm(void)
{
    jwtgen_generator* gen = create_generator();
    const jwtgen_char* key = NULL;
    int32_t code = -1;
    CHECK(gen != NULL);
    if (gen == NULL)
        return;
    /* This has to come before SetKey, because the refusal depends on the generator having no key
       yet. */
    CHECK_STATUS(gen->table->SetAlgorithm(gen, JWT_ALGORITHM_HS256), JWT_ERR_NO_KEY);
    CHECK_STATUS(gen->table->SetKey(gen, u"demo-secret"), JWT_OK);
    CHECK_STATUS(gen->table->GetKey(gen, &key), JWT_OK);
    CHECK(same_text(key, "demo-secret"));
    CHECK_STATUS(gen->table->SetAlgorithm(gen, JWT_ALGORITHM_ES384), JWT_OK);
    CHECK_STATUS(gen->table->GetAlgorithm(gen, &code), JWT_OK);
    CHECK(code == JWT_ALGORITHM_ES384);
    /* A refused code does not leave the earlier choice in place: the algorithm was ES384 and reads
       back as NONE. */
    CHECK_STATUS(gen->table->SetAlgorithm(gen, JWT_ALGORITHM_TERM), JWT_ERR_INVALID);
    CHECK_STATUS(gen->table->GetAlgorithm(gen, &code), JWT_OK);
    CHECK(code == JWT_ALGORITHM_NONE);
    CHECK_STATUS(gen->table->Destroy(gen), JWT_OK);
}

/* The HMAC is computed here with OpenSSL, not taken from the module. */
static void signs_an_hs256_token(void)
{
    static const char secret[] = "demo-secret";
    jwtgen_generator* gen = create_generator();
    const jwtgen_char* token = NULL;
    char text[1024];
    char expected[128];
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    const char* lastDot = NULL;
    CHECK(gen != NULL);
    if (gen == NULL)
        return;
    gen->table->SetSubject(gen, u"alice");
    gen->table->AddClaimBoolean(gen, u"admin", 1);
    gen->table->SetKey(gen, u"demo-secret");
    CHECK_STATUS(gen->table->SetAlgorithm(gen, JWT_ALGORITHM_HS256), JWT_OK);
    /* The flag is a word, and -1 stands for any non-zero value: it asks for the encoded, signed
       token. */
    CHECK_STATUS(gen->table->GenerateToken(gen, &token, -1), JWT_OK);
    ascii(token, text, sizeof text);
    /* The text before the last dot, header and payload with the dot between them, is exactly what
       the signature covers; the text after it is the signature. */
    lastDot = strrchr(text, '.');
    CHECK(lastDot != NULL);
    if (lastDot != NULL) {
        HMAC(EVP_sha256(), secret, (int)strlen(secret), (const unsigned char*)text, (size_t)(lastDot - text),
            mac, &macLength);
        base64url(mac, macLength, expected);
        /* The header is then compared as a fixed prefix: its 27 bytes encode to 36 characters
           without padding, and the dot makes 37. */
        CHECK(strcmp(lastDot + 1, expected) == 0);
        /* {"typ":"JWT","alg":"HS256"} */
        CHECK(strncmp(text, "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9.", 37) == 0);
    }
    CHECK_STATUS(gen->table->Destroy(gen), JWT_OK);
}

static void generators_share_nothing(void)
{
    jwtgen_generator* first = create_generator();
    jwtgen_generator* second = create_generator();
    const jwtgen_char* text = NULL;
    CHECK(first != NULL && second != NULL && first != second);
    if (first == NULL || second == NULL)
        return;
    CHECK_STATUS(first->table->SetSubject(first, u"alice"), JWT_OK);
    CHECK_STATUS(second->table->GetSubject(second, &text), JWT_ERR_NOT_FOUND);
    /* The first generator is destroyed while the second is still in use, so anything the two
       shared would break the calls that follow. */
    CHECK_STATUS(first->table->Destroy(first), JWT_OK);
    CHECK_STATUS(second->table->SetSubject(second, u"bob"), JWT_OK);
    CHECK_STATUS(second->table->GetSubject(second, &text), JWT_OK);
    CHECK(same_text(text, "bob"));
    CHECK_STATUS(second->table->Destroy(second), JWT_OK);
}

int main(int argc, char** argv)
{
#if defined(_WIN32)
    HMODULE module = NULL;
    FARPROC symbol = NULL;
#else
    void* module = NULL;
    void* symbol = NULL;
#endif
    /* Status 2 marks a wrong command line; a module that cannot be loaded or a failed check gives
       1. */
    if (argc != 2) {
        fprintf(stderr, "usage: %s PATH-OF-MODULE\n", argv[0]);
        return 2;
    }
#if defined(_WIN32)
    module = LoadLibraryA(argv[1]);
    if (module == NULL) {
        fprintf(stderr, "cannot load %s: error %lu\n", argv[1], (unsigned long)GetLastError());
        return 1;
    }
    symbol = GetProcAddress(module, JWTGEN_FACTORY_NAME);
#else
    /* RTLD_NOW resolves the module's symbols during loading, so an unresolved function is reported
       here and not in the middle of a test. */
    module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    symbol = dlsym(module, JWTGEN_FACTORY_NAME);
#endif
    if (symbol == NULL) {
        fprintf(stderr, "%s has no %s\n", argv[1], JWTGEN_FACTORY_NAME);
        return 1;
    }
    /* ISO C has no cast from an object pointer to a function pointer. */
    memcpy(&create_generator, &symbol, sizeof create_generator);

    /* Each function creates its own generators, so a failure in one does not disturb the next. */
    every_setter_lands_in_the_dump();
    every_getter_reads_its_own_kind();
    key_and_algorithm();
    signs_an_hs256_token();
    generators_share_nothing();

#if defined(_WIN32)
    /* The factory pointer leads into the module, so unloading has to wait until the last test
       function has returned. */
    FreeLibrary(module);
#else
    dlclose(module);
#endif
    if (failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    printf("all checks held\n");
    return 0;
}
