// The C view of the interface against the C++ one: the same status and
// algorithm codes, the same width of host text and boolean words, a table
// member at each slot's position, and the factory's name. A host written
// against either header must meet the same module.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <jwtgen/jwtgen.h>
#include <jwtgen/jwtgen_c.h>

#include "support/slots.h"

namespace jwtgen_test {
namespace {

#define SAME_CODE(name) static_assert(::name == JWT::name, #name " differs between jwtgen_c.h and jwtgen.h")
SAME_CODE(JWT_OK);
SAME_CODE(JWT_ERR_TEXT);
SAME_CODE(JWT_ERR_EXISTS);
SAME_CODE(JWT_ERR_INVALID);
SAME_CODE(JWT_ERR_NOT_FOUND);
SAME_CODE(JWT_ERR_GENERATE);
SAME_CODE(JWT_ERR_NO_KEY);
SAME_CODE(JWT_ERR_WRONG_KIND);
SAME_CODE(JWT_ERR_NO_TOKEN);
SAME_CODE(JWT_ERR_NO_MEMORY);
SAME_CODE(JWT_ALGORITHM_NONE);
SAME_CODE(JWT_ALGORITHM_HS256);
SAME_CODE(JWT_ALGORITHM_HS384);
SAME_CODE(JWT_ALGORITHM_HS512);
SAME_CODE(JWT_ALGORITHM_RS256);
SAME_CODE(JWT_ALGORITHM_RS384);
SAME_CODE(JWT_ALGORITHM_RS512);
SAME_CODE(JWT_ALGORITHM_ES256);
SAME_CODE(JWT_ALGORITHM_ES384);
SAME_CODE(JWT_ALGORITHM_ES512);
SAME_CODE(JWT_ALGORITHM_TERM);
#undef SAME_CODE

static_assert(sizeof(jwtgen_char) == sizeof(HostChar), "host text has one width in both headers");
static_assert(sizeof(jwtgen_bool) == sizeof(Boolean), "a boolean is one word in both headers");

// The C table's member for each slot, by the slot's name.
struct Member {
    Slot slot;
    size_t offset;
};

#define MEMBER(slot, member) {slot, offsetof(jwtgen_table, member)}
const Member kMembers[] = {
    MEMBER(kSetSubject, SetSubject),       MEMBER(kGetSubject, GetSubject),
    MEMBER(kSetIssuer, SetIssuer),         MEMBER(kGetIssuer, GetIssuer),
    MEMBER(kSetAudience, SetAudience),     MEMBER(kGetAudience, GetAudience),
    MEMBER(kSetExpiration, SetExpiration), MEMBER(kGetExpiration, GetExpiration),
    MEMBER(kSetNotBefore, SetNotBefore),   MEMBER(kGetNotBefore, GetNotBefore),
    MEMBER(kSetIssuedAt, SetIssuedAt),     MEMBER(kGetIssuedAt, GetIssuedAt),
    MEMBER(kSetJWTId, SetJWTId),           MEMBER(kGetJWTId, GetJWTId),
    MEMBER(kAddBoolean, AddClaimBoolean),  MEMBER(kAddInteger, AddClaimInteger),
    MEMBER(kAddText, AddClaimText),        MEMBER(kAddJson, AddClaimsJson),
    MEMBER(kGetBoolean, GetClaimBoolean),  MEMBER(kGetInteger, GetClaimInteger),
    MEMBER(kGetText, GetClaimText),        MEMBER(kDeleteClaim, DeleteClaim),
    MEMBER(kGenerateToken, GenerateToken), MEMBER(kSetKey, SetKey),
    MEMBER(kGetKey, GetKey),               MEMBER(kSetAlgorithm, SetAlgorithm),
    MEMBER(kGetAlgorithm, GetAlgorithm),   MEMBER(kDestroy, Destroy),
};
#undef MEMBER
static_assert(sizeof kMembers / sizeof kMembers[0] == kSlotCount, "every slot has its member");

TEST(CHeader, EachTableMemberSitsAtItsSlot)
{
    for (const Member& m : kMembers) {
        SCOPED_TRACE(kSlots[m.slot].operation);
        EXPECT_EQ(m.offset, static_cast<size_t>(m.slot) * sizeof(void*));
    }
    EXPECT_EQ(sizeof(jwtgen_table), kSlotCount * sizeof(void*)) << "no member beyond the table";
    EXPECT_EQ(offsetof(jwtgen_generator, table), 0u) << "the table is the generator's first word";
}

TEST(CHeader, NamesTheFactoryTheModuleExports)
{
    EXPECT_STREQ(JWTGEN_FACTORY_NAME, "CreateJWTGenerator");
}

} // namespace
} // namespace jwtgen_test
