// libFuzzer target: jwtgen decode's reading and showing of a token, the
// untrusted text a user pastes.
//
// Each input is taken three ways: as a token; as the payload of an
// unsigned token; and as JSON text for the display. Beyond what the
// sanitizers catch, it requires:
//   - a token is shown, or refused with a message that names decode, never
//     both and never neither; what is shown ends in a newline, and --json's
//     document reads back with Jansson, its "header" equal to the header
//     Jansson reads from the token;
//   - the display of any JSON text Jansson reads is given, and reads back
//     with Jansson as the same value: every number as written, every real
//     the same double, every string the same text, duplicates kept.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <jansson.h>

#include "host/shared/json_display.h"
#include "host/shared/token_decoder.h"
#include "support/verify.h"

namespace {

void Fail(const char* what, const std::string& input)
{
    fprintf(stderr, "decode fuzzer: %s\ninput: %s\n", what, input.c_str());
    abort();
}

json_t* Load(const std::string& text)
{
    json_error_t error;
    return jwtgen_host::LoadJson(text, &error);
}

void CheckDisplay(const std::string& text)
{
    jwtgen_host::JsonValue read(Load(text));
    jwtgen_host::JsonDisplay shown;
    const bool displayed = jwtgen_host::DisplayJson(text.data(), text.size(), 0, &shown);
    if (!read)
        return;  // the decoder never asks the display to show what Jansson cannot read
    if (!displayed)
        Fail("Jansson reads the text, the display does not", text);
    // Reals as shown must read back as the same double, integers as
    // written; so whether Jansson takes the shown text as it took the
    // original depends on its integer range only.
    jwtgen_host::JsonValue again(Load(shown.text));
    if (!again)
        Fail(("the display does not read back:\n" + shown.text).c_str(), text);
    if (json_is_integer(read.get()) != json_is_integer(again.get()) || !json_equal(read.get(), again.get()))
        Fail(("the display reads back as another value:\n" + shown.text).c_str(), text);
}

// The token's header as the document's reading holds it. An integer of the
// payload beyond Jansson's range has the whole document read with every
// integer as a real (LoadJson), the header's too; then so is the header.
jwtgen_host::JsonValue HeaderAsRead(const std::string& document, const jwtgen_host::ParsedToken& parsed)
{
    json_error_t error;
    jwtgen_host::JsonValue exact(json_loadb(document.data(), document.size(), JSON_ALLOW_NUL, &error));
    if (exact || json_error_code(&error) != json_error_numeric_overflow)
        return jwtgen_host::JsonValue(json_incref(parsed.header.get()));
    char* text = json_dumps(parsed.header.get(), JSON_COMPACT);
    jwtgen_host::JsonValue header(text != nullptr ? json_loads(text, JSON_DECODE_INT_AS_REAL, &error) : nullptr);
    free(text);
    return header;
}

void CheckToken(const std::string& token)
{
    for (const bool asJson : {false, true}) {
        jwtgen_host::DecodedToken decoded;
        std::string error;
        const bool ok = jwtgen_host::DecodeToken(token, asJson, &decoded, &error);
        if (!ok) {
            if (error.rfind("decode: ", 0) != 0 || !decoded.text.empty())
                Fail(("a refusal that does not name decode, or with output: " + error).c_str(), token);
            return;
        }
        if (decoded.text.empty() || decoded.text.back() != '\n')
            Fail("the output does not end in a newline", token);
        if (!asJson)
            continue;
        jwtgen_host::JsonValue document(Load(decoded.text));
        if (!json_is_object(document.get()))
            Fail(("--json's document does not read back:\n" + decoded.text).c_str(), token);
        jwtgen_host::ParsedToken parsed;
        if (!jwtgen_host::ParseToken(token, "decode", &parsed, &error))
            Fail("DecodeToken takes a token ParseToken refuses", token);
        if (!json_equal(json_object_get(document.get(), "header"), HeaderAsRead(decoded.text, parsed).get()))
            Fail(("--json's header is not the token's:\n" + decoded.text).c_str(), token);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckToken(input);
    CheckToken(jwtgen_test::Base64UrlEncode(R"({"alg":"none","kid":"k"})") + "." + jwtgen_test::Base64UrlEncode(input)
        + ".");
    CheckDisplay(input);
    return 0;
}
