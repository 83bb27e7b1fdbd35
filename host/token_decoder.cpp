/*
 * Splits a compact token at its full stops, decodes the header and payload into Jansson values and
 * prints them, either as labelled text or as one JSON document. The header must be a JSON object,
 * while the payload may be other JSON or no JSON at all. The signature is decoded only to see that
 * it is base64url and whether it is empty. Bad input gives false with *error; a Jansson value or
 * dump that cannot be made throws std::bad_alloc instead.
 */
#include "host/token_decoder.h"

#include <stdlib.h>

#include <memory>
#include <new>
#include <vector>

#include <jansson.h>

#include "host/base64url.h"
#include "host/utc_date.h"
#include "text/utf.h"

namespace jwtgen_host {
namespace {

// Gives back the one reference a JsonValue owns; a value still referenced elsewhere, as by an
// enclosing object, lives on.
struct DropJson {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonValue = std::unique_ptr<json_t, DropJson>;

const char* const kTimeClaims[] = {"exp", "nbf", "iat"};

bool IsUtf8(const std::string& bytes)
{
    size_t units = 0;
    // No output buffer is passed because only the verdict is wanted; the count in units is
    // ignored.
    return JWT::Utf::Utf8ToUtf16(bytes.data(), bytes.size(), JWT::Utf::IllFormed::Refuse, nullptr, 0, &units);
}

std::string Trim(const std::string& text)
{
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    // The last search cannot fail, since first already found a character to keep. For "  ab "
    // first is 2, the last is 3 and the length is 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Keeps empty parts: "a.b." gives "a", "b" and "", so an unsigned token still counts as three
// parts. The result has at least one element, even for empty text.
std::vector<std::string> SplitParts(const std::string& token)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = token.find('.', start);
        parts.push_back(token.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

std::string Dump(const json_t* value, size_t flags)
{
    // JSON_ENCODE_ANY is needed because a payload may be a bare string or number, and TimeLines
    // dumps single numbers; without it Jansson encodes only objects and arrays.
    char* text = json_dumps(value, flags | JSON_ENCODE_ANY);
    if (text == nullptr)
        throw std::bad_alloc();
    std::string out(text);
    free(text);
    return out;
}

// One part as JSON. A payload that is not JSON (a signed document of any
// other kind) is kept as its text, or as its base64url when it is not text.
bool ParsePart(const std::string& encoded, const char* name, bool mustBeObject, JsonValue* value,
    std::string* error)
{
    std::string bytes;
    if (!DecodeBase64Url(encoded, &bytes)) {
        *error = std::string("the ") + name + " is not base64url";
        return false;
    }
    json_error_t problem;
    // JSON_DECODE_ANY lets a bare string or number through as a payload. A member name given twice
    // makes the parse fail, so the output does not silently show just one of its values.
    value->reset(json_loadb(bytes.data(), bytes.size(), JSON_REJECT_DUPLICATES | JSON_DECODE_ANY, &problem));
    const std::string start = Trim(bytes).substr(0, 1);
    // A payload that opens with a brace but does not parse is reported as broken JSON instead of
    // being shown as plain text.
    const bool looksLikeObject = start == "{";
    if (*value && (!mustBeObject || json_is_object(value->get())))
        return true;
    if (mustBeObject || looksLikeObject) {
        *error = std::string("the ") + name + " is not a JSON object";
        // The position is added only when parsing failed; a header such as [1] parses but is no
        // object, and problem then has no error to report.
        if (!*value)
            *error += std::string(": line ") + std::to_string(problem.line) + ", column "
                + std::to_string(problem.column) + ": " + problem.text;
        return false;
    }
    // json_string accepts only UTF-8, so other bytes are shown in their encoded form, which is
    // plain ASCII.
    value->reset(json_string(IsUtf8(bytes) ? bytes.c_str() : encoded.c_str()));
    if (!*value)
        throw std::bad_alloc();
    return true;
}

std::string TimeLines(const json_t* payload)
{
    std::string lines;
    for (const char* name : kTimeClaims) {
        const json_t* value = json_object_get(payload, name);
        // Also skips absent claims and payloads that are not objects, because json_object_get
        // gives null for both and null does not count as a number.
        if (!json_is_number(value))
            continue;
        const int64_t seconds = json_is_integer(value) ? static_cast<int64_t>(json_integer_value(value))
                                                       : static_cast<int64_t>(json_real_value(value));
        const std::string date = FormatUtcDate(seconds);
        lines += std::string("  ") + name + "  " + Dump(value, 0) + "  "
            + (date.empty() ? std::string("(outside the years 0 to 9999)") : date) + "\n";
    }
    // The heading appears only when there is a time to list.
    return lines.empty() ? lines : "Times (UTC):\n" + lines;
}

} // namespace

bool DecodeToken(const std::string& token, bool asJson, DecodedToken* decoded, std::string* error)
{
    const std::string compact = Trim(token);
    if (compact.empty()) {
        *error = "decode: the token is empty; give a token, or - or nothing to read one from standard input";
        return false;
    }
    const std::vector<std::string> parts = SplitParts(compact);
    if (parts.size() == 5) {
        *error = "decode: the token has five parts, so it is encrypted (JWE); decode shows signed and "
                 "unsigned tokens, of three parts";
        return false;
    }
    if (parts.size() != 3) {
        *error = "decode: the text is not a compact token: it has " + std::to_string(parts.size())
            + " part(s) separated by '.', where a token has three (header.payload.signature)";
        return false;
    }
    JsonValue header;
    JsonValue payload;
    std::string signature;
    std::string problem;
    // The payload is not looked at once the header has failed, so problem describes the first
    // fault.
    if (!ParsePart(parts[0], "header", true, &header, &problem)
        || !ParsePart(parts[1], "payload", false, &payload, &problem)) {
        *error = "decode: " + problem + "; give a compact token";
        return false;
    }
    if (!DecodeBase64Url(parts[2], &signature)) {
        *error = "decode: the signature is not base64url; give a compact token";
        return false;
    }
    const std::string checked = signature.empty() ? "The token carries no signature; nothing was checked."
                                                  : "The signature was not checked.";
    const size_t pretty = JSON_INDENT(2);
    if (asJson) {
        JsonValue document(json_object());
        // json_object_set takes a reference of its own, so header and payload still release
        // theirs. The variant that steals the reference would make them release it twice.
        if (!document || json_object_set(document.get(), "header", header.get()) != 0
            || json_object_set(document.get(), "payload", payload.get()) != 0)
            throw std::bad_alloc();
        decoded->text = Dump(document.get(), pretty) + "\n";
        // The remark travels apart from the text so that the text stays a single JSON document
        // another program can read.
        decoded->note = "jwtgen: decode: " + std::string(signature.empty() ? "the token carries no signature; "
            "nothing was checked" : "the signature was not checked");
        return true;
    }
    decoded->text = "Header:\n" + Dump(header.get(), pretty) + "\nPayload:\n" + Dump(payload.get(), pretty)
        + "\n" + TimeLines(payload.get()) + checked + "\n";
    // The plain text already ends with the remark; clearing removes what an earlier call may have
    // left in decoded.
    decoded->note.clear();
    return true;
}

} // namespace jwtgen_host
