// The interface header as this compiler lays it out: every operation sits
// at its binding position, the argument kinds have their binding widths, and
// the C++ conveniences reach the boolean positions.
#include <stdint.h>

#include <gtest/gtest.h>

#include "recording_generator.h"
#include "slot_calls.h"

namespace jwtgen_test {
namespace {

static_assert(sizeof(HostChar) == 2, "host text is 16-bit code units");
static_assert(sizeof(Boolean) == 4, "a boolean is a 32-bit word");
#if defined(_WIN64)
static_assert(sizeof(void*) == 8, "the target is x64");
#else
static_assert(sizeof(void*) == 4, "the target is 32-bit x86");
#endif
static_assert(sizeof(JWT::IJWTGenerator) == sizeof(void*), "the interface holds only its table");

TEST(InterfaceTable, EveryPositionReachesItsOperation)
{
    ExpectEverySlotReached(new RecordingGenerator());
}

// The overloads as a C++ host writes them: a literal true or false must reach
// the boolean positions, not the integer ones that bool would promote to.
TEST(InterfaceTable, OverloadsReachTheirPositions)
{
    RecordingGenerator* recorder = new RecordingGenerator();
    JWT::IJWTGenerator* generator = recorder;
    const HostChar* name = L"admin";
    const HostChar* value = L"value";
    const HostChar* text = nullptr;
    int32_t integer = 0;
    Boolean boolean = Boolean::False;
    bool flag = false;

    EXPECT_EQ(generator->AddClaim(name, true), RecordedStatus(kAddBoolean, Word(name), 1));
    EXPECT_EQ(generator->AddClaim(name, false), RecordedStatus(kAddBoolean, Word(name), 0));
    EXPECT_EQ(generator->AddClaim(name, Boolean::True), RecordedStatus(kAddBoolean, Word(name), 1));
    EXPECT_EQ(generator->AddClaim(name, 1), RecordedStatus(kAddInteger, Word(name), 1));
    EXPECT_EQ(generator->AddClaim(name, value), RecordedStatus(kAddText, Word(name), Word(value)));
    EXPECT_EQ(generator->AddClaim(value), RecordedStatus(kAddJson, Word(value)));

    EXPECT_EQ(generator->GetClaim(name, &boolean), RecordedStatus(kGetBoolean, Word(&boolean), Word(name)));
    EXPECT_EQ(static_cast<int32_t>(boolean), kReplyWord + kGetBoolean);
    EXPECT_EQ(RecordedPosition(generator->GetClaim(name, &flag)), kGetBoolean);
    EXPECT_FALSE(flag) << "the bool is written only when the call returns JWT_OK";
    EXPECT_EQ(generator->GetClaim(name, static_cast<bool*>(nullptr)), RecordedStatus(kGetBoolean, 0, Word(name)));
    EXPECT_EQ(generator->GetClaim(name, &integer), RecordedStatus(kGetInteger, Word(&integer), Word(name)));
    EXPECT_EQ(generator->GetClaim(name, &text), RecordedStatus(kGetText, Word(&text), Word(name)));

    EXPECT_EQ(generator->GenerateToken(&text, true), RecordedStatus(kGenerateToken, Word(&text), 1));
    EXPECT_EQ(generator->GenerateToken(&text, false), RecordedStatus(kGenerateToken, Word(&text), 0));
    EXPECT_EQ(generator->Destroy(), RecordedStatus(kDestroy));
}

} // namespace
} // namespace jwtgen_test
