// What the suites share on top of the loaded module: the text GenerateToken
// hands out (the readable dump, the encoded token, the claims they carry)
// and values that show an out-parameter was left alone.
//
// A refused call comes back as the text "status N", which no token or dump
// can equal, so a comparison with the expected text fails and names the
// status. The Expect forms also count the refusal as a failure, for the
// tests where equal results could both be refusals.
#ifndef JWTGEN_TESTS_SUPPORT_TESTUTIL_H
#define JWTGEN_TESTS_SUPPORT_TESTUTIL_H

#include <stdint.h>

#include <string>

#include "support/module.h"
#include "support/slots.h"

namespace jwtgen_test {

// The status codes, by their names alone.
using JWT::JWT_ERR_EXISTS;
using JWT::JWT_ERR_GENERATE;
using JWT::JWT_ERR_INVALID;
using JWT::JWT_ERR_NO_KEY;
using JWT::JWT_ERR_NO_MEMORY;
using JWT::JWT_ERR_NO_TOKEN;
using JWT::JWT_ERR_NOT_FOUND;
using JWT::JWT_ERR_TEXT;
using JWT::JWT_ERR_WRONG_KIND;
using JWT::JWT_OK;

// Through the raw table with the flag word as given: the text handed out,
// or "status N".
std::string Generated(IJWTGenerator* generator, int32_t flag);

// The readable dump (flag word 0) and the encoded token (flag word 1).
std::string Dump(IJWTGenerator* generator);
std::string Encoded(IJWTGenerator* generator);
std::string ExpectDump(IJWTGenerator* generator);
std::string ExpectEncoded(IJWTGenerator* generator);

// The claims half of the readable dump of a generator without a key (the
// header {"alg":"none"} and its full stop cut off); another header comes
// back as "unexpected dump: ...".
std::string Claims(IJWTGenerator* generator);
std::string ExpectClaims(IJWTGenerator* generator);

// The claims as stored, byte for byte, decoded from the encoded token's
// payload segment (ASCII whatever the claims hold); a refusal or a token
// that does not decode is a failure and gives "".
std::string ExpectPayloadBytes(IJWTGenerator* generator);

// The module's narrow form of a text: the characters of utf8 in the
// system's ANSI code page, and whether that code page holds them exactly
// (the module refuses a text it cannot). Away from Windows that code page is
// UTF-8 and the bytes are utf8 itself; on Windows they are what the
// platform's WideCharToMultiByte(CP_ACP) makes of those characters, without
// best fit, and inexact when it had to use its default character.
struct SystemText {
    bool exact;
    std::string bytes;
};
SystemText SystemBytes(const std::string& utf8);

// Well-formed UTF-8, the only text the JSON layer stores: a claim whose
// system bytes are not is refused.
bool IsUtf8(const std::string& bytes);

// Written into an out-parameter before a call that must leave it alone.
constexpr int32_t kUntouchedWord = 0x5A5A5A5A;
inline const HostChar* const kUntouchedText = reinterpret_cast<const HostChar*>(uintptr_t{0x1});

} // namespace jwtgen_test

#endif
