// Calls every position of a generator's table directly, as a host written
// in another language would, and checks against a RecordingGenerator behind
// it that each call reached the operation at that position with its
// argument words unchanged and that the out-parameter got its reply.
#ifndef JWTGEN_TESTS_WINDOWS_SLOT_CALLS_H
#define JWTGEN_TESTS_WINDOWS_SLOT_CALLS_H

#include <gtest/gtest.h>

#include "recording_generator.h"
#include "support/slots.h"

namespace jwtgen_test {

// Checks one raw call's result and reply.
inline void ExpectReached(int position, int32_t status, uint32_t first, uint32_t second)
{
    EXPECT_EQ(RecordedPosition(status), position) << "the call landed on another operation";
    EXPECT_EQ(status, RecordedStatus(position, first, second)) << "an argument word changed on the way";
}

// Makes one call at every position, Destroy last, so the generator is gone
// afterwards.
inline void ExpectEverySlotReached(JWT::IJWTGenerator* generator)
{
    // Distinct argument words for every position: a text of its own, a
    // negative integer, and a boolean word that is true only as 32 bits.
    static HostChar texts[kSlotCount][2][4];
    for (const SlotShape& entry : kSlots) {
        SCOPED_TRACE(testing::Message() << "position " << entry.slot << ", " << entry.operation);
        const int p = entry.slot;
        const HostChar* text = texts[p][0];
        const HostChar* second = texts[p][1];
        const int32_t integer = -(p * 65537 + 3);
        const int32_t boolean = 256 + p;
        const HostChar* textOut = nullptr;
        int32_t integerOut = 0;
        int32_t status = 0;
        switch (entry.shape) {
        case Shape::Text:
            status = CallSlot(generator, p, text);
            ExpectReached(p, status, Word(text), 0);
            break;
        case Shape::TextOut:
            status = CallSlot(generator, p, &textOut);
            ExpectReached(p, status, Word(&textOut), 0);
            ASSERT_NE(textOut, nullptr);
            EXPECT_EQ(textOut[0], ReplyText(p)[0]);
            break;
        case Shape::Integer:
            status = CallSlot(generator, p, integer);
            ExpectReached(p, status, Word(integer), 0);
            break;
        case Shape::IntegerOut:
            status = CallSlot(generator, p, &integerOut);
            ExpectReached(p, status, Word(&integerOut), 0);
            EXPECT_EQ(integerOut, kReplyWord + p);
            break;
        case Shape::NameBoolean:
            status = CallSlot(generator, p, text, boolean);
            ExpectReached(p, status, Word(text), Word(boolean));
            break;
        case Shape::NameInteger:
            status = CallSlot(generator, p, text, integer);
            ExpectReached(p, status, Word(text), Word(integer));
            break;
        case Shape::NameText:
            status = CallSlot(generator, p, text, second);
            ExpectReached(p, status, Word(text), Word(second));
            break;
        case Shape::NameBooleanOut:
        case Shape::NameIntegerOut:
            status = CallSlot(generator, p, text, &integerOut);
            ExpectReached(p, status, Word(&integerOut), Word(text));
            EXPECT_EQ(integerOut, kReplyWord + p);
            break;
        case Shape::NameTextOut:
            status = CallSlot(generator, p, text, &textOut);
            ExpectReached(p, status, Word(&textOut), Word(text));
            ASSERT_NE(textOut, nullptr);
            EXPECT_EQ(textOut[0], ReplyText(p)[0]);
            break;
        case Shape::TextOutBoolean:
            status = CallSlot(generator, p, &textOut, boolean);
            ExpectReached(p, status, Word(&textOut), Word(boolean));
            ASSERT_NE(textOut, nullptr);
            EXPECT_EQ(textOut[0], ReplyText(p)[0]);
            break;
        case Shape::None:
            status = CallSlot(generator, p);
            ExpectReached(p, status, 0, 0);
            break;
        }
    }
}

} // namespace jwtgen_test

#endif
