/*
 * Stands in for jwt_new so that the latest token created through it can be found again and its
 * claims read as JSON text. The real functions are looked up at run time. The remembered pointer
 * is not owned here, so it is usable only while the token exists.
 */
#include "support/library_claims.h"

#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>

#include "support/module.h"

struct jwt;

namespace {

struct jwt* g_lastToken = nullptr;

typedef int (*JwtNewFn)(struct jwt**);
typedef char* (*JwtGetGrantsJsonFn)(struct jwt*, const char*);

} // namespace

extern "C" __attribute__((visibility("default"))) int jwt_new(struct jwt** token)
{
    static const JwtNewFn real = reinterpret_cast<JwtNewFn>(jwtgen_test::LibraryFunction("jwt_new"));
    // A lookup that led back to this definition would recurse without end.
    if (real == nullptr || real == &jwt_new)
        return ENOSYS;
    const int result = real(token);
    if (result == 0)
        g_lastToken = *token;
    return result;
}

namespace jwtgen_test {

void* LibraryFunction(const char* name)
{
    // RTLD_NEXT searches after this object, which skips the jwt_new defined here.
    void* symbol = dlsym(RTLD_NEXT, name);
    return symbol != nullptr ? symbol : dlsym(Module::Get().handle(), name);
}

void* LastLibraryToken() { return g_lastToken; }

std::string LibraryClaims(void* token)
{
    static const JwtGetGrantsJsonFn dump =
        reinterpret_cast<JwtGetGrantsJsonFn>(LibraryFunction("jwt_get_grants_json"));
    char* text = dump != nullptr && token != nullptr ? dump(static_cast<struct jwt*>(token), nullptr) : nullptr;
    const std::string claims = text != nullptr ? text : "(no text)";
    free(text);
    return claims;
}

} // namespace jwtgen_test
