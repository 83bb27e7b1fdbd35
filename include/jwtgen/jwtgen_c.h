/* jwtgen for C and other-language (FFI) hosts.
 *
 * The same interface as jwtgen.h, seen from C: a generator is an object
 * whose first word points to its table of operations, and the table is a
 * struct of function pointers in slot order. Each operation takes the
 * generator itself as its first argument. That holds for the platform ABIs
 * the module is built for: the Itanium C++ ABI (GCC, Clang), 32-bit
 * Windows, where the operations are __stdcall and so take the object on the
 * stack like any other argument, and 64-bit Windows, which has one calling
 * convention (JWTGEN_C_CALL changes nothing there): the object is the first
 * argument, in RCX, as a C++ caller passes it.
 *
 * Load the module, look up JWTGEN_FACTORY_NAME, call it for a generator,
 * call through gen->table, and end the generator with
 * gen->table->Destroy(gen). C++ hosts use jwtgen.h instead.
 */
#ifndef JWTGEN_JWTGEN_C_H
#define JWTGEN_JWTGEN_C_H

#include <stdint.h>

#if defined(_WIN32)
#include <wchar.h>
#define JWTGEN_C_CALL __stdcall
/* One UTF-16 code unit of host text. */
typedef wchar_t jwtgen_char;
#else
#define JWTGEN_C_CALL
typedef uint16_t jwtgen_char;
#endif

/* A 32-bit boolean word: 0 is false, every other value true. */
typedef int32_t jwtgen_bool;

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes returned by every operation. */
enum {
    JWT_OK = 1,
    JWT_ERR_TEXT = -1,
    JWT_ERR_EXISTS = -2,
    JWT_ERR_INVALID = -3,
    JWT_ERR_NOT_FOUND = -4,
    JWT_ERR_GENERATE = -5,
    JWT_ERR_NO_KEY = -7,
    JWT_ERR_WRONG_KIND = -8,
    JWT_ERR_NO_TOKEN = -9,
    JWT_ERR_NO_MEMORY = -12
};

/* Algorithm codes for SetAlgorithm and GetAlgorithm. */
enum {
    JWT_ALGORITHM_NONE = 0,
    JWT_ALGORITHM_HS256 = 1,
    JWT_ALGORITHM_HS384 = 2,
    JWT_ALGORITHM_HS512 = 3,
    JWT_ALGORITHM_RS256 = 4,
    JWT_ALGORITHM_RS384 = 5,
    JWT_ALGORITHM_RS512 = 6,
    JWT_ALGORITHM_ES256 = 7,
    JWT_ALGORITHM_ES384 = 8,
    JWT_ALGORITHM_ES512 = 9,
    JWT_ALGORITHM_TERM = 10
};

typedef struct jwtgen_generator jwtgen_generator;

/* The table of operations: member N is slot N. */
typedef struct jwtgen_table {
    int32_t(JWTGEN_C_CALL* SetSubject)(jwtgen_generator* self, const jwtgen_char* subject);       /* 0 */
    int32_t(JWTGEN_C_CALL* GetSubject)(jwtgen_generator* self, const jwtgen_char** subject);      /* 1 */
    int32_t(JWTGEN_C_CALL* SetIssuer)(jwtgen_generator* self, const jwtgen_char* issuer);         /* 2 */
    int32_t(JWTGEN_C_CALL* GetIssuer)(jwtgen_generator* self, const jwtgen_char** issuer);        /* 3 */
    int32_t(JWTGEN_C_CALL* SetAudience)(jwtgen_generator* self, const jwtgen_char* audience);     /* 4 */
    int32_t(JWTGEN_C_CALL* GetAudience)(jwtgen_generator* self, const jwtgen_char** audience);    /* 5 */
    int32_t(JWTGEN_C_CALL* SetExpiration)(jwtgen_generator* self, int32_t value);                 /* 6 */
    int32_t(JWTGEN_C_CALL* GetExpiration)(jwtgen_generator* self, int32_t* value);                /* 7 */
    int32_t(JWTGEN_C_CALL* SetNotBefore)(jwtgen_generator* self, int32_t value);                  /* 8 */
    int32_t(JWTGEN_C_CALL* GetNotBefore)(jwtgen_generator* self, int32_t* value);                 /* 9 */
    int32_t(JWTGEN_C_CALL* SetIssuedAt)(jwtgen_generator* self, int32_t value);                   /* 10 */
    int32_t(JWTGEN_C_CALL* GetIssuedAt)(jwtgen_generator* self, int32_t* value);                  /* 11 */
    int32_t(JWTGEN_C_CALL* SetJWTId)(jwtgen_generator* self, const jwtgen_char* id);              /* 12 */
    int32_t(JWTGEN_C_CALL* GetJWTId)(jwtgen_generator* self, const jwtgen_char** id);             /* 13 */
    /* The overloads of AddClaim and GetClaim, one slot each. */
    int32_t(JWTGEN_C_CALL* AddClaimBoolean)(jwtgen_generator* self, const jwtgen_char* name,
        jwtgen_bool value);                                                                      /* 14 */
    int32_t(JWTGEN_C_CALL* AddClaimInteger)(jwtgen_generator* self, const jwtgen_char* name,
        int32_t value);                                                                          /* 15 */
    int32_t(JWTGEN_C_CALL* AddClaimText)(jwtgen_generator* self, const jwtgen_char* name,
        const jwtgen_char* value);                                                               /* 16 */
    int32_t(JWTGEN_C_CALL* AddClaimsJson)(jwtgen_generator* self, const jwtgen_char* claimsJson); /* 17 */
    int32_t(JWTGEN_C_CALL* GetClaimBoolean)(jwtgen_generator* self, const jwtgen_char* name,
        jwtgen_bool* value);                                                                     /* 18 */
    int32_t(JWTGEN_C_CALL* GetClaimInteger)(jwtgen_generator* self, const jwtgen_char* name,
        int32_t* value);                                                                         /* 19 */
    int32_t(JWTGEN_C_CALL* GetClaimText)(jwtgen_generator* self, const jwtgen_char* name,
        const jwtgen_char** value);                                                              /* 20 */
    int32_t(JWTGEN_C_CALL* DeleteClaim)(jwtgen_generator* self, const jwtgen_char* name);         /* 21 */
    int32_t(JWTGEN_C_CALL* GenerateToken)(jwtgen_generator* self, const jwtgen_char** token,
        jwtgen_bool encoded);                                                                    /* 22 */
    int32_t(JWTGEN_C_CALL* SetKey)(jwtgen_generator* self, const jwtgen_char* key);               /* 23 */
    int32_t(JWTGEN_C_CALL* GetKey)(jwtgen_generator* self, const jwtgen_char** key);              /* 24 */
    int32_t(JWTGEN_C_CALL* SetAlgorithm)(jwtgen_generator* self, int32_t code);                   /* 25 */
    int32_t(JWTGEN_C_CALL* GetAlgorithm)(jwtgen_generator* self, int32_t* code);                  /* 26 */
    int32_t(JWTGEN_C_CALL* Destroy)(jwtgen_generator* self);                                      /* 27 */
} jwtgen_table;

/* A generator as the factory hands it out. The table belongs to the module:
 * read it, never write it.
 *
 * Threads: distinct generators share no state of the module's own and may
 * be used on distinct threads at the same time without a lock. Calls on
 * one generator must never overlap; it may move between threads when the
 * host serialises every call on it with a lock of its own, and text it
 * hands out is then valid only until the next call on it from any thread
 * (copy it before letting the lock go). Do not change the C locale with
 * setlocale while a generator is working on another thread: the JSON layer
 * reads and writes numbers through it. */
struct jwtgen_generator {
    const jwtgen_table* table;
};

/* The module's one export, looked up by this name. It may be called on any
 * number of threads at once. */
#define JWTGEN_FACTORY_NAME "CreateJWTGenerator"
typedef jwtgen_generator*(JWTGEN_C_CALL* jwtgen_factory)(void);

#ifdef __cplusplus
}
#endif

#endif
