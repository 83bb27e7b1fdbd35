// The table of operations as a host that knows only positions sees it: the
// positions by name, the argument kinds at each, and a raw call through the
// table with the plain argument words a host in another language passes.
//
// Header only and free of the loader, the test framework and the standard
// library, so that any object with the interface's layout (a recording
// generator, the DLL under an emulator, a layout check with no C++ library)
// can use it. Host text is JWT::HostChar throughout:
// char16_t here, wchar_t on Windows; write literals with JWTGEN_TEXT.
#ifndef JWTGEN_TESTS_SUPPORT_SLOTS_H
#define JWTGEN_TESTS_SUPPORT_SLOTS_H

#include <stdint.h>

#include <jwtgen/jwtgen.h>

// A literal of host text: JWTGEN_TEXT("sub") is u"sub" or L"sub".
#if defined(_WIN32)
#define JWTGEN_TEXT(literal) L##literal
#else
#define JWTGEN_TEXT(literal) u##literal
#endif

namespace jwtgen_test {

using JWT::Boolean;
using JWT::HostChar;
using JWT::IJWTGenerator;

// Positions of the table.
enum Slot : int {
    kSetSubject = 0,
    kGetSubject = 1,
    kSetIssuer = 2,
    kGetIssuer = 3,
    kSetAudience = 4,
    kGetAudience = 5,
    kSetExpiration = 6,
    kGetExpiration = 7,
    kSetNotBefore = 8,
    kGetNotBefore = 9,
    kSetIssuedAt = 10,
    kGetIssuedAt = 11,
    kSetJWTId = 12,
    kGetJWTId = 13,
    kAddBoolean = 14,
    kAddInteger = 15,
    kAddText = 16,
    kAddJson = 17,
    kGetBoolean = 18,
    kGetInteger = 19,
    kGetText = 20,
    kDeleteClaim = 21,
    kGenerateToken = 22,
    kSetKey = 23,
    kGetKey = 24,
    kSetAlgorithm = 25,
    kGetAlgorithm = 26,
    kDestroy = 27,
};

constexpr int kSlotCount = 28;

// The argument words each position takes.
enum class Shape {
    Text,           // host text
    TextOut,        // text out
    Integer,        // integer
    IntegerOut,     // integer out
    NameBoolean,    // host text, boolean
    NameInteger,    // host text, integer
    NameText,       // host text, host text
    NameBooleanOut, // host text, boolean out
    NameIntegerOut, // host text, integer out
    NameTextOut,    // host text, text out
    TextOutBoolean, // text out, boolean
    None,
};

struct SlotShape {
    Slot slot;
    const char* operation;
    Shape shape;
};

// Every position in table order: kSlots[n].slot == n.
inline constexpr SlotShape kSlots[kSlotCount] = {
    {kSetSubject, "SetSubject", Shape::Text},
    {kGetSubject, "GetSubject", Shape::TextOut},
    {kSetIssuer, "SetIssuer", Shape::Text},
    {kGetIssuer, "GetIssuer", Shape::TextOut},
    {kSetAudience, "SetAudience", Shape::Text},
    {kGetAudience, "GetAudience", Shape::TextOut},
    {kSetExpiration, "SetExpiration", Shape::Integer},
    {kGetExpiration, "GetExpiration", Shape::IntegerOut},
    {kSetNotBefore, "SetNotBefore", Shape::Integer},
    {kGetNotBefore, "GetNotBefore", Shape::IntegerOut},
    {kSetIssuedAt, "SetIssuedAt", Shape::Integer},
    {kGetIssuedAt, "GetIssuedAt", Shape::IntegerOut},
    {kSetJWTId, "SetJWTId", Shape::Text},
    {kGetJWTId, "GetJWTId", Shape::TextOut},
    {kAddBoolean, "AddClaim(name, boolean)", Shape::NameBoolean},
    {kAddInteger, "AddClaim(name, integer)", Shape::NameInteger},
    {kAddText, "AddClaim(name, text)", Shape::NameText},
    {kAddJson, "AddClaim(JSON)", Shape::Text},
    {kGetBoolean, "GetClaim(name, boolean out)", Shape::NameBooleanOut},
    {kGetInteger, "GetClaim(name, integer out)", Shape::NameIntegerOut},
    {kGetText, "GetClaim(name, text out)", Shape::NameTextOut},
    {kDeleteClaim, "DeleteClaim", Shape::Text},
    {kGenerateToken, "GenerateToken", Shape::TextOutBoolean},
    {kSetKey, "SetKey", Shape::Text},
    {kGetKey, "GetKey", Shape::TextOut},
    {kSetAlgorithm, "SetAlgorithm", Shape::Integer},
    {kGetAlgorithm, "GetAlgorithm", Shape::IntegerOut},
    {kDestroy, "Destroy", Shape::None},
};

constexpr bool InTableOrder()
{
    for (int n = 0; n < kSlotCount; ++n)
        if (kSlots[n].slot != n)
            return false;
    return true;
}
static_assert(InTableOrder(), "kSlots lists every position once, in order");

// Calls position `slot` of the generator's table directly, with the
// generator as the first argument word, in the table's calling convention.
template <typename... Args>
int32_t CallSlot(IJWTGenerator* generator, int slot, Args... args)
{
    using Fn = int32_t(JWTGEN_CALL*)(IJWTGenerator*, Args...);
    void** table = *reinterpret_cast<void***>(generator);
    return reinterpret_cast<Fn>(table[slot])(generator, args...);
}

// The claim positions as raw calls, boolean words and all, so a table of
// cases can pass any word a host might.
inline int32_t AddBoolean(IJWTGenerator* g, const HostChar* name, int32_t word)
{
    return CallSlot(g, kAddBoolean, name, word);
}
inline int32_t AddInteger(IJWTGenerator* g, const HostChar* name, int32_t value)
{
    return CallSlot(g, kAddInteger, name, value);
}
inline int32_t AddText(IJWTGenerator* g, const HostChar* name, const HostChar* value)
{
    return CallSlot(g, kAddText, name, value);
}
inline int32_t AddJson(IJWTGenerator* g, const HostChar* json) { return CallSlot(g, kAddJson, json); }
inline int32_t GetBoolean(IJWTGenerator* g, const HostChar* name, int32_t* word)
{
    return CallSlot(g, kGetBoolean, name, word);
}
inline int32_t GetInteger(IJWTGenerator* g, const HostChar* name, int32_t* value)
{
    return CallSlot(g, kGetInteger, name, value);
}
inline int32_t GetText(IJWTGenerator* g, const HostChar* name, const HostChar** value)
{
    return CallSlot(g, kGetText, name, value);
}
inline int32_t DeleteClaim(IJWTGenerator* g, const HostChar* name) { return CallSlot(g, kDeleteClaim, name); }

} // namespace jwtgen_test

#endif
