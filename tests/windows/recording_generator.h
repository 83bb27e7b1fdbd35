// A generator that does nothing but tell, through its results, which
// operation was reached and with which argument words. Each operation
// returns RecordedStatus(its position, its argument words) and writes a
// fixed reply into its out-parameter, so a caller that knows the position
// it meant to reach can check that it got there with its arguments intact,
// also when the object sits behind a table compiled elsewhere.
#ifndef JWTGEN_TESTS_WINDOWS_RECORDING_GENERATOR_H
#define JWTGEN_TESTS_WINDOWS_RECORDING_GENERATOR_H

#include <stdint.h>

#include "support/slots.h"

namespace jwtgen_test {

// The argument words as the callee received them. A 64-bit pointer is
// folded into one word, so that a change to either half shows.
inline uint32_t Word(const void* pointer)
{
    const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    return static_cast<uint32_t>(bits ^ (bits >> 32));
}
inline uint32_t Word(int32_t value) { return static_cast<uint32_t>(value); }
inline uint32_t Word(Boolean value) { return static_cast<uint32_t>(static_cast<int32_t>(value)); }

// Position in the millions, a mix of the argument words below: a call that
// lands on another position, or with a word changed, gives another value.
inline int32_t RecordedStatus(int position, uint32_t first = 0, uint32_t second = 0)
{
    const uint32_t mix = (first * 2654435761u) ^ (second * 40503u + 0x9E3779B9u);
    return static_cast<int32_t>(position + 1) * 1000000 + static_cast<int32_t>(mix % 1000000u);
}

// The position an operation's result names.
inline int RecordedPosition(int32_t status) { return status / 1000000 - 1; }

// Replies written into out-parameters: text whose first unit is 'A' plus
// the position, and integer or boolean words of kReplyWord plus the position.
constexpr int32_t kReplyWord = 0x5A5A0000;
inline const HostChar* ReplyText(int position)
{
    static const HostChar kLetters[] = {
        'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
        'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', ']', 0};
    return kLetters + position;
}

class RecordingGenerator final : public JWT::IJWTGenerator {
public:
    int32_t JWTGEN_CALL SetSubject(const HostChar* subject) override { return In(kSetSubject, subject); }
    int32_t JWTGEN_CALL GetSubject(const HostChar** subject) override { return Out(kGetSubject, subject); }
    int32_t JWTGEN_CALL SetIssuer(const HostChar* issuer) override { return In(kSetIssuer, issuer); }
    int32_t JWTGEN_CALL GetIssuer(const HostChar** issuer) override { return Out(kGetIssuer, issuer); }
    int32_t JWTGEN_CALL SetAudience(const HostChar* audience) override { return In(kSetAudience, audience); }
    int32_t JWTGEN_CALL GetAudience(const HostChar** audience) override { return Out(kGetAudience, audience); }
    int32_t JWTGEN_CALL SetExpiration(int32_t value) override { return RecordedStatus(kSetExpiration, Word(value)); }
    int32_t JWTGEN_CALL GetExpiration(int32_t* value) override { return Out(kGetExpiration, value); }
    int32_t JWTGEN_CALL SetNotBefore(int32_t value) override { return RecordedStatus(kSetNotBefore, Word(value)); }
    int32_t JWTGEN_CALL GetNotBefore(int32_t* value) override { return Out(kGetNotBefore, value); }
    int32_t JWTGEN_CALL SetIssuedAt(int32_t value) override { return RecordedStatus(kSetIssuedAt, Word(value)); }
    int32_t JWTGEN_CALL GetIssuedAt(int32_t* value) override { return Out(kGetIssuedAt, value); }
    int32_t JWTGEN_CALL SetJWTId(const HostChar* id) override { return In(kSetJWTId, id); }
    int32_t JWTGEN_CALL GetJWTId(const HostChar** id) override { return Out(kGetJWTId, id); }

    using IJWTGenerator::AddClaim;
    using IJWTGenerator::GetClaim;
    using IJWTGenerator::GenerateToken;
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, Boolean value) override
    {
        return RecordedStatus(kAddBoolean, Word(name), Word(value));
    }
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, int32_t value) override
    {
        return RecordedStatus(kAddInteger, Word(name), Word(value));
    }
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, const HostChar* value) override
    {
        return RecordedStatus(kAddText, Word(name), Word(value));
    }
    int32_t JWTGEN_CALL AddClaim(const HostChar* claimsJson) override { return In(kAddJson, claimsJson); }
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, Boolean* value) override
    {
        return Out(kGetBoolean, value, name);
    }
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, int32_t* value) override
    {
        return Out(kGetInteger, value, name);
    }
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, const HostChar** value) override
    {
        return Out(kGetText, value, name);
    }
    int32_t JWTGEN_CALL DeleteClaim(const HostChar* name) override { return In(kDeleteClaim, name); }
    int32_t JWTGEN_CALL GenerateToken(const HostChar** token, Boolean encoded) override
    {
        if (token != nullptr)
            *token = ReplyText(kGenerateToken);
        return RecordedStatus(kGenerateToken, Word(token), Word(encoded));
    }
    int32_t JWTGEN_CALL SetKey(const HostChar* key) override { return In(kSetKey, key); }
    int32_t JWTGEN_CALL GetKey(const HostChar** key) override { return Out(kGetKey, key); }
    int32_t JWTGEN_CALL SetAlgorithm(int32_t code) override { return RecordedStatus(kSetAlgorithm, Word(code)); }
    int32_t JWTGEN_CALL GetAlgorithm(int32_t* code) override { return Out(kGetAlgorithm, code); }
    int32_t JWTGEN_CALL Destroy() override
    {
        delete this;
        return RecordedStatus(kDestroy);
    }

private:
    static int32_t In(int position, const HostChar* text) { return RecordedStatus(position, Word(text)); }
    // The out-pointer is the first word, a claim name (if any) the second.
    static int32_t Out(int position, const HostChar** text, const HostChar* name = nullptr)
    {
        if (text != nullptr)
            *text = ReplyText(position);
        return RecordedStatus(position, Word(text), Word(name));
    }
    static int32_t Out(int position, int32_t* value, const HostChar* name = nullptr)
    {
        if (value != nullptr)
            *value = kReplyWord + position;
        return RecordedStatus(position, Word(value), Word(name));
    }
    static int32_t Out(int position, Boolean* value, const HostChar* name)
    {
        if (value != nullptr)
            *value = static_cast<Boolean>(kReplyWord + position);
        return RecordedStatus(position, Word(value), Word(name));
    }
};

} // namespace jwtgen_test

#endif
