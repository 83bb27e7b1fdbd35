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
// On 32-bit x86 the factory and every operation are __stdcall. x64 has one
// calling convention: compilers accept the keyword there and ignore it.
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
// What holds for every slot, so that the contracts below need not repeat
// it:
//  - Text in is converted to the system's ANSI code page (UTF-8 away from
//    Windows) exactly or not at all; one leading byte-order mark is dropped.
//    A null text is the empty text.
//  - Out-parameters are written only when the call returns JWT_OK; a null
//    out-pointer is JWT_ERR_INVALID and nothing happens.
//  - Text handed out lives in the generator's one result buffer: it stays
//    valid until the next operation that hands out text (GetKey's text
//    lives apart, see there) and never after Destroy. A failed operation
//    leaves the buffer's last text as it was.
//  - A generator whose token object could not be made at construction
//    answers every operation but SetKey, GetKey and Destroy with
//    JWT_ERR_NO_TOKEN, whatever the arguments.
//  - JWT_ERR_NO_MEMORY: memory ran out; nothing changed (for SetAlgorithm
//    see there).
//  - A refused operation leaves the claims, the key text, the loaded key
//    and the algorithm as they were, unless its contract says otherwise.
//
// Threads. Generators share no state of the module's own, so distinct
// generators may be used on distinct threads at the same time without a
// lock. A generator has no lock of its own: calls on one generator must
// never overlap. It belongs to no thread, though: it may be made, used and
// destroyed on different threads when the host serialises every call on it
// with a lock of its own. Text it hands out is then valid only until the
// next call on it from any thread, so copy it before letting the lock go.
// The module leaves nothing on the calling thread's OpenSSL error queue.
// What it does share is the process's C locale, through which the JSON
// layer reads and writes numbers: do not change it with setlocale while a
// generator is working on another thread.
//
// MSVC groups the overloads of one name and lays them out in reverse order
// of declaration, so under MSVC the AddClaim and GetClaim overloads are
// declared last to first; every other compiler keeps declaration order.
class IJWTGenerator {
public:
    // Slots 0, 2, 4, 12 store their text as the JSON string claim "sub",
    // "iss", "aud" or "jti" (the empty string for null or empty text). A
    // value of another kind under the name is replaced; a string already
    // there is kept and the call returns JWT_ERR_EXISTS (delete the claim to
    // change it). Text that cannot be converted exactly: JWT_ERR_INVALID.
    virtual int32_t JWTGEN_CALL SetSubject(const HostChar* subject) = 0;        // 0
    // Slots 1, 3, 5, 13 hand out the string of their claim as host text.
    // Absent: JWT_ERR_NOT_FOUND; another kind: JWT_ERR_WRONG_KIND; an empty
    // string or one outside ASCII, which cannot come back as host text:
    // JWT_ERR_TEXT.
    virtual int32_t JWTGEN_CALL GetSubject(const HostChar** subject) = 0;       // 1
    virtual int32_t JWTGEN_CALL SetIssuer(const HostChar* issuer) = 0;          // 2
    virtual int32_t JWTGEN_CALL GetIssuer(const HostChar** issuer) = 0;         // 3
    virtual int32_t JWTGEN_CALL SetAudience(const HostChar* audience) = 0;      // 4
    virtual int32_t JWTGEN_CALL GetAudience(const HostChar** audience) = 0;     // 5
    // Slots 6, 8, 10 store their value, widened with its sign to 64 bits, as
    // the JSON integer claim "exp", "nbf" or "iat", unchecked. A claim of
    // any kind under the name is kept and the call returns JWT_ERR_EXISTS,
    // except an integer whose low 32 bits are all ones (-1), which is
    // replaced.
    virtual int32_t JWTGEN_CALL SetExpiration(int32_t value) = 0;               // 6
    // Slots 7, 9, 11 hand out the low 32 bits of their integer claim.
    // Absent: JWT_ERR_NOT_FOUND; another kind: JWT_ERR_WRONG_KIND.
    virtual int32_t JWTGEN_CALL GetExpiration(int32_t* value) = 0;              // 7
    virtual int32_t JWTGEN_CALL SetNotBefore(int32_t value) = 0;                // 8
    virtual int32_t JWTGEN_CALL GetNotBefore(int32_t* value) = 0;               // 9
    virtual int32_t JWTGEN_CALL SetIssuedAt(int32_t value) = 0;                 // 10
    virtual int32_t JWTGEN_CALL GetIssuedAt(int32_t* value) = 0;                // 11
    virtual int32_t JWTGEN_CALL SetJWTId(const HostChar* id) = 0;               // 12
    virtual int32_t JWTGEN_CALL GetJWTId(const HostChar** id) = 0;              // 13

    // 14 AddClaim(name, boolean) stores JSON true for any non-zero word,
    // false for 0; 15 AddClaim(name, integer) a JSON integer, widened with
    // its sign. Both keep a claim of any kind already under the name
    // (JWT_ERR_EXISTS), except an integer whose low 32 bits are all ones.
    // A missing, empty or unconvertible name: JWT_ERR_INVALID.
    //
    // 16 AddClaim(name, text) stores a JSON string (the empty string for a
    // null or empty value). It replaces a value of another kind and keeps a
    // string already there (JWT_ERR_EXISTS). A missing or empty name, or a
    // name or value that cannot be converted exactly: JWT_ERR_INVALID.
    //
    // 17 AddClaim(JSON text) takes one JSON object and stores each of its
    // members under its name (the empty name included), replacing a claim
    // of that name whatever its kind, registered claims too; other claims
    // stay. Every refusal (not an object, malformed, trailing text, a
    // member name repeated at any depth, a text that cannot be converted
    // exactly, memory running out while it is read) is JWT_ERR_EXISTS, with
    // the claims unchanged; should memory run out while the members are
    // stored, those stored so far stay.
    //
    // 18 GetClaim(name, boolean out) hands out 1 for true and 0 for false,
    // into the whole word. 19 GetClaim(name, integer out) hands out the low
    // 32 bits of an integer. 20 GetClaim(name, text out) hands out a string
    // as host text, or an object as compact JSON with its members sorted by
    // name; text that is empty or outside ASCII cannot come back:
    // JWT_ERR_TEXT. In all three a null or empty name asks for the claim
    // whose name is empty; an absent claim or a name that cannot be
    // converted exactly is JWT_ERR_NOT_FOUND, another kind is
    // JWT_ERR_WRONG_KIND.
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
    // Removes the claim of that name, registered or not; a null or empty
    // name removes every claim. An absent name, or one that cannot be
    // converted exactly, removes nothing. JWT_OK whether or not a claim was
    // removed.
    virtual int32_t JWTGEN_CALL DeleteClaim(const HostChar* name) = 0;                         // 21
    // Hands out the token: for a non-zero flag word the compact token,
    // signed with the key and algorithm SetAlgorithm loaded (unsigned, with
    // a final full stop, under the algorithm none); for 0 the readable dump,
    // the header and payload JSON joined by a full stop, unsigned. Leaves the
    // claims, the key and the algorithm as they are. A key that does not fit its algorithm, or
    // a failed signing step: JWT_ERR_GENERATE (the dump still works). A
    // dump with text outside ASCII: JWT_ERR_TEXT.
    virtual int32_t JWTGEN_CALL GenerateToken(const HostChar** token, Boolean encoded) = 0;    // 22
    // Stores a copy of the key text exactly as given, a leading byte-order
    // mark included (an HMAC secret, or a PEM private key); a null or empty
    // text clears it. Touches neither the loaded key nor the algorithm: the
    // text takes effect at the next SetAlgorithm. JWT_OK, or
    // JWT_ERR_NO_MEMORY with the previous text kept. Works without a token
    // object.
    virtual int32_t JWTGEN_CALL SetKey(const HostChar* key) = 0;                               // 23
    // Hands out the stored key text itself, or null when none is stored;
    // not the result buffer: it stays valid until the next SetKey or
    // Destroy, and may be given back to SetKey. Always JWT_OK (but for a
    // null out-pointer). Works without a token object.
    virtual int32_t JWTGEN_CALL GetKey(const HostChar** key) = 0;                              // 24
    // Loads the stored key text, converted, with the algorithm of the code,
    // in place of the key loaded before. A code outside 1 to 10 chooses
    // none and loads nothing (JWT_OK). A keyed code with no key text stored:
    // JWT_ERR_NO_KEY; code 10, or a key text that converts to no bytes or
    // not exactly: JWT_ERR_INVALID. Both leave the token unsigned (the
    // algorithm none), as does memory running out while the key is loaded;
    // while it is converted, the previous key stays. The key text always
    // stays. Whether the key fits the algorithm is found out only when the
    // token is signed.
    virtual int32_t JWTGEN_CALL SetAlgorithm(int32_t code) = 0;                                // 25
    // Hands out the code of the algorithm loaded, 0 to 9 (never 10).
    virtual int32_t JWTGEN_CALL GetAlgorithm(int32_t* code) = 0;                               // 26
    // Ends the generator: the claims, the loaded key (wiped), the key text
    // and every text handed out are gone. Always JWT_OK; the generator must
    // not be used again.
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
// allocated. It may be called on any number of threads at once, also
// while other generators are in use.
extern "C" JWTGEN_EXPORT JWT::IJWTGenerator* JWTGEN_CALL CreateJWTGenerator();

#endif
