// jwtgen: the interface a host compiles against.
//
// A host loads the module at run time, looks up CreateJWTGenerator by name,
// and drives the generator it returns through IJWTGenerator. Every operation
// returns a status code; text crosses as NUL-terminated UTF-16 and text
// handed out stays owned by the generator. End each generator with Destroy.
#ifndef JWTGEN_JWTGEN_H
#define JWTGEN_JWTGEN_H

#include <stdint.h>

#if defined(_WIN32)
#define JWTGEN_CALL __stdcall
// The module's .def file names the export, undecorated; dllexport would add
// the decorated name beside it.
#define JWTGEN_EXPORT
#else
#define JWTGEN_CALL
#define JWTGEN_EXPORT __attribute__((visibility("default")))
#endif

namespace JWT {

// One UTF-16 code unit of host text.
#if defined(_WIN32)
typedef wchar_t HostChar;
#else
typedef char16_t HostChar;
#endif

// A 32-bit boolean word: 0 is false, every other value is true. It is its
// own type (not C++ bool, whose ABI is one byte, nor int32_t) so that the
// boolean overloads of AddClaim and GetClaim stay distinct from the integer
// ones.
enum class Boolean : int32_t { False = 0, True = 1 };

// Status codes returned by every operation.
constexpr int32_t JWT_OK = 1;
constexpr int32_t JWT_ERR_TEXT = -1;
constexpr int32_t JWT_ERR_EXISTS = -2;
constexpr int32_t JWT_ERR_INVALID = -3;
constexpr int32_t JWT_ERR_NOT_FOUND = -4;
constexpr int32_t JWT_ERR_GENERATE = -5;
constexpr int32_t JWT_ERR_NO_KEY = -7;
constexpr int32_t JWT_ERR_WRONG_KIND = -8;
constexpr int32_t JWT_ERR_NO_TOKEN = -9;
constexpr int32_t JWT_ERR_NO_MEMORY = -12;

// Algorithm codes for SetAlgorithm and GetAlgorithm. Codes outside 0..10
// select none; 10 names no algorithm and is always refused.
constexpr int32_t JWT_ALGORITHM_NONE = 0;
constexpr int32_t JWT_ALGORITHM_HS256 = 1;
constexpr int32_t JWT_ALGORITHM_HS384 = 2;
constexpr int32_t JWT_ALGORITHM_HS512 = 3;
constexpr int32_t JWT_ALGORITHM_RS256 = 4;
constexpr int32_t JWT_ALGORITHM_RS384 = 5;
constexpr int32_t JWT_ALGORITHM_RS512 = 6;
constexpr int32_t JWT_ALGORITHM_ES256 = 7;
constexpr int32_t JWT_ALGORITHM_ES384 = 8;
constexpr int32_t JWT_ALGORITHM_ES512 = 9;
constexpr int32_t JWT_ALGORITHM_TERM = 10;

// The table of operations. Slot N is operation N: nothing else is virtual,
// and there is no virtual destructor (end a generator with Destroy).
//
// MSVC groups the overloads of one name and lays them out in reverse order
// of declaration, so under MSVC the AddClaim and GetClaim overloads are
// declared last to first; every other compiler keeps declaration order.
class IJWTGenerator {
public:
    virtual int32_t JWTGEN_CALL SetSubject(const HostChar* subject) = 0;        // 0
    virtual int32_t JWTGEN_CALL GetSubject(const HostChar** subject) = 0;       // 1
    virtual int32_t JWTGEN_CALL SetIssuer(const HostChar* issuer) = 0;          // 2
    virtual int32_t JWTGEN_CALL GetIssuer(const HostChar** issuer) = 0;         // 3
    virtual int32_t JWTGEN_CALL SetAudience(const HostChar* audience) = 0;      // 4
    virtual int32_t JWTGEN_CALL GetAudience(const HostChar** audience) = 0;     // 5
    virtual int32_t JWTGEN_CALL SetExpiration(int32_t value) = 0;               // 6
    virtual int32_t JWTGEN_CALL GetExpiration(int32_t* value) = 0;              // 7
    virtual int32_t JWTGEN_CALL SetNotBefore(int32_t value) = 0;                // 8
    virtual int32_t JWTGEN_CALL GetNotBefore(int32_t* value) = 0;               // 9
    virtual int32_t JWTGEN_CALL SetIssuedAt(int32_t value) = 0;                 // 10
    virtual int32_t JWTGEN_CALL GetIssuedAt(int32_t* value) = 0;                // 11
    virtual int32_t JWTGEN_CALL SetJWTId(const HostChar* id) = 0;               // 12
    virtual int32_t JWTGEN_CALL GetJWTId(const HostChar** id) = 0;              // 13
#if defined(_MSC_VER)
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* claimsJson) = 0;                      // 17
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* name, const HostChar* value) = 0;     // 16
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* name, int32_t value) = 0;             // 15
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* name, Boolean value) = 0;             // 14
    virtual int32_t JWTGEN_CALL GetClaim(const HostChar* name, const HostChar** value) = 0;    // 20
    virtual int32_t JWTGEN_CALL GetClaim(const HostChar* name, int32_t* value) = 0;            // 19
    virtual int32_t JWTGEN_CALL GetClaim(const HostChar* name, Boolean* value) = 0;            // 18
#else
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* name, Boolean value) = 0;             // 14
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* name, int32_t value) = 0;             // 15
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* name, const HostChar* value) = 0;     // 16
    virtual int32_t JWTGEN_CALL AddClaim(const HostChar* claimsJson) = 0;                      // 17
    virtual int32_t JWTGEN_CALL GetClaim(const HostChar* name, Boolean* value) = 0;            // 18
    virtual int32_t JWTGEN_CALL GetClaim(const HostChar* name, int32_t* value) = 0;            // 19
    virtual int32_t JWTGEN_CALL GetClaim(const HostChar* name, const HostChar** value) = 0;    // 20
#endif
    virtual int32_t JWTGEN_CALL DeleteClaim(const HostChar* name) = 0;                         // 21
    virtual int32_t JWTGEN_CALL GenerateToken(const HostChar** token, Boolean encoded) = 0;    // 22
    virtual int32_t JWTGEN_CALL SetKey(const HostChar* key) = 0;                               // 23
    virtual int32_t JWTGEN_CALL GetKey(const HostChar** key) = 0;                              // 24
    virtual int32_t JWTGEN_CALL SetAlgorithm(int32_t code) = 0;                                // 25
    virtual int32_t JWTGEN_CALL GetAlgorithm(int32_t* code) = 0;                               // 26
    virtual int32_t JWTGEN_CALL Destroy() = 0;                                                 // 27

    // Conveniences for C++ hosts; not part of the table. Without them
    // AddClaim(name, true) would promote bool to int32_t and reach slot 15.
    int32_t AddClaim(const HostChar* name, bool value)
    {
        return AddClaim(name, value ? Boolean::True : Boolean::False);
    }
    int32_t GetClaim(const HostChar* name, bool* value)
    {
        if (!value)
            return GetClaim(name, static_cast<Boolean*>(nullptr));
        Boolean word = Boolean::False;
        const int32_t status = GetClaim(name, &word);
        if (status == JWT_OK)
            *value = word != Boolean::False;
        return status;
    }
    int32_t GenerateToken(const HostChar** token, bool encoded)
    {
        return GenerateToken(token, encoded ? Boolean::True : Boolean::False);
    }

protected:
    IJWTGenerator() = default;
    ~IJWTGenerator() = default;
    IJWTGenerator(const IJWTGenerator&) = default;
    IJWTGenerator& operator=(const IJWTGenerator&) = default;
};

// The type of CreateJWTGenerator, for hosts that look it up by name.
typedef IJWTGenerator* (JWTGEN_CALL* CreateJWTGeneratorFn)();

} // namespace JWT

// The module's only export: a new generator, or null when none can be
// allocated.
extern "C" JWTGEN_EXPORT JWT::IJWTGenerator* JWTGEN_CALL CreateJWTGenerator();

#endif
