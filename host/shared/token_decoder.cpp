/*
 * Takes a compact token apart and lays its header and payload out for a reader, leaving the
 * signature unchecked. ParseToken trims and splits the text, has ParsePart decode and read the
 * first two parts, and fills a ParsedToken. ShowToken turns that into output text, warnings and a
 * note, and DecodeToken runs the two in that order. A part that breaks the rules ends the work
 * with a message in *error, while doubtful but readable input, such as duplicate members, becomes
 * a warning.
 */
#include "host/shared/token_decoder.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cstddef>
#include <new>

#include "host/shared/base64url.h"
#include "host/shared/utc_date.h"
#include "text/utf.h"

namespace jwtgen_host {
namespace {

const char* const kTimeClaims[] = {"exp", "nbf", "iat"};
// The four white space characters of JSON. A form feed or vertical tab is not among them, so it is
// not trimmed and stays in its part.
const char* const kSpace = " \t\r\n";

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(kSpace);
    // Text of white space alone has no first character to keep; without this return, substr would
    // throw for a start of npos.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Without dropEmpty, n separators always give n + 1 parts, so the unsigned token "h.p." has three,
// the last one empty. DescribeSpaced drops empty pieces, so that a run of spaces counts as one
// gap.
std::vector<std::string> Split(const std::string& text, const char* separators, bool dropEmpty)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find_first_of(separators, start);
        const std::string part = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!dropEmpty || !part.empty())
            parts.push_back(part);
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

json_t* LoadJson(const std::string& bytes, json_error_t* problem)
{
    // No JSON text holds a NUL byte, yet Jansson's reader passes over one
    // that follows a number ("[2\0]" reads as [2]); what is shown of a part
    // must be what was read, so such a text is not JSON here.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        const size_t lineEnd = bytes.rfind('\n', nul);
        const size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        *problem = json_error_t{};
        problem->position = static_cast<int>(nul);
        const auto lines = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
        problem->line = 1 + static_cast<int>(lines);
        problem->column = static_cast<int>(nul - lineStart) + 1;
        snprintf(problem->text, sizeof problem->text, "a NUL byte, which no JSON text holds");
        return nullptr;
    }
    // "\u0000" inside a string is JSON, and other signers write it.
    const size_t flags = JSON_DECODE_ANY | JSON_ALLOW_NUL;
    json_t* value = json_loadb(bytes.data(), bytes.size(), flags, problem);
    // An integer beyond 64 bits is read again as a real, at the cost of its exact digits. Other
    // errors are not retried, so problem still tells of the first reading. A real such as 1e400
    // raises the same code and fails again.
    if (value == nullptr && json_error_code(problem) == json_error_numeric_overflow)
        value = json_loadb(bytes.data(), bytes.size(), flags | JSON_DECODE_INT_AS_REAL, problem);
    return value;
}

namespace {

// One part as JSON. A payload that is not JSON (a signed document of any
// other kind) is kept as its text, or as its base64url when it is not text.
bool ParsePart(const std::string& encoded, const char* name, bool isHeader, ParsedToken* parsed,
    std::string* error)
{
    std::string bytes;
    if (!DecodeBase64Url(encoded, &bytes)) {
        *error = std::string("the ") + name + " is not base64url";
        return false;
    }
    json_error_t problem;
    JsonValue value(LoadJson(bytes, &problem));
    // Worked out before bytes is moved away below. It separates a damaged JSON object, which is an
    // error with its position, from a payload of another kind, which is shown as text.
    const bool looksLikeObject = Trim(bytes).substr(0, 1) == "{";
    JsonDisplay* shown = isHeader ? &parsed->headerShown : &parsed->payloadShown;
    // A header must be an object, while a payload may be any JSON value, such as a lone number or
    // an array.
    if (value && (!isHeader || json_is_object(value.get()))) {
        // Jansson's own layout should the two readers ever part (the decode
        // fuzzer stops when they do).
        if (!DisplayJson(bytes.data(), bytes.size(), 0, shown)) {
            *shown = JsonDisplay();
            shown->text = DumpJson(value.get(), JSON_INDENT(2));
        }
        (isHeader ? parsed->header : parsed->payload) = std::move(value);
        // Moved only after DisplayJson has read from bytes. The header's decoded bytes are not
        // kept.
        if (!isHeader)
            parsed->payloadBytes = std::move(bytes);
        return true;
    }
    if (isHeader || looksLikeObject) {
        *error = std::string("the ") + name + " is not a JSON object";
        // Only a failed reading fills problem. A header such as [1] parses well, so it has no
        // position to report.
        if (!value)
            *error += std::string(": line ") + std::to_string(problem.line) + ", column "
                + std::to_string(problem.column) + ": " + problem.text;
        return false;
    }
    // By length: a NUL inside the text is shown, not taken for its end.
    const std::string& shownText = JWT::Utf::IsWellFormedUtf8(bytes.data(), bytes.size()) ? bytes : encoded;
    // The text is well-formed UTF-8 or else base64url, which is ASCII, so encoding is no reason
    // for a null here and it is taken as lack of memory.
    JsonValue text(json_stringn(shownText.data(), shownText.size()));
    if (!text)
        throw std::bad_alloc();
    *shown = JsonDisplay();
    // parsed->payload stays null on this path, which is how later code can tell a payload that is
    // not JSON. The bytes are kept beside it.
    shown->text = DumpJson(text.get(), 0);
    parsed->payloadBytes = std::move(bytes);
    return true;
}

// Why a text of several pieces is not one token: white space inside it.
std::string DescribeSpaced(const std::string& compact)
{
    // "Bearer " is seven characters long; a shorter text gives a shorter piece that matches none
    // of the three spellings.
    const std::string scheme = compact.substr(0, 7);
    if (scheme == "Bearer " || scheme == "bearer " || scheme == "BEARER ")
        return "the text begins with \"Bearer \", the scheme of an HTTP Authorization header; give the token "
            "alone, without it";
    size_t tokens = 0;
    // A piece with at least two dots counts as a token. "a.b.c d.e.f" counts two and is reported
    // as several tokens, while "a.b.c d" counts one and falls to the message about white space
    // inside.
    for (const std::string& piece : Split(compact, kSpace, true))
        tokens += Split(piece, ".", false).size() >= 3 ? 1 : 0;
    if (tokens > 1)
        return "the input holds " + std::to_string(tokens) + " tokens, separated by white space; give one "
            "token at a time";
    return "the token has white space inside it, where a compact token has none; give the token in one piece";
}

// What a five-part token's header says of its encryption.
std::string DescribeEncrypted(const std::string& encodedHeader)
{
    std::string said;
    std::string bytes;
    if (DecodeBase64Url(encodedHeader, &bytes)) {
        // A header that is not JSON leaves a null here, which Jansson's getters pass on as null,
        // so the message simply goes without the names.
        JsonValue header(json_loadb(bytes.data(), bytes.size(), 0, nullptr));
        for (const char* name : {"alg", "enc"}) {
            const char* value = json_string_value(json_object_get(header.get(), name));
            // These values come straight from the token, so only short, well-formed text enters
            // the message. With alg RSA-OAEP and enc A256GCM, said becomes " (alg RSA-OAEP, enc
            // A256GCM)"; the parenthesis is opened by the first name found and closed after the
            // loop.
            if (value != nullptr && JWT::Utf::IsWellFormedUtf8(value, strlen(value)) && strlen(value) <= 32)
                said += std::string(said.empty() ? " (" : ", ") + name + " " + value;
        }
        said += said.empty() ? "" : ")";
    }
    return "the token has five parts, so it is encrypted (JWE)" + said + ": its payload can be read only "
        "with the recipient's key, and jwtgen decrypts nothing; decode and verify take signed and unsigned "
        "tokens (JWS), of three parts";
}

// Takes a number only, which TimeLines checks first. The range test is written as a negation so
// that a NaN would fail it too. A fraction is cut toward zero, so 1.9 is dated as second 1.
std::string DateOf(const json_t* value)
{
    const double seconds = json_is_integer(value) ? static_cast<double>(json_integer_value(value)) : json_real_value(value);
    // Far outside the years FormatUtcDate knows, and kept from an overflowing conversion.
    if (!(seconds > -1e15 && seconds < 1e15))
        return std::string();
    return FormatUtcDate(json_is_integer(value) ? static_cast<int64_t>(json_integer_value(value))
                                                : static_cast<int64_t>(seconds));
}

std::string TimeLines(const ParsedToken& parsed)
{
    // False for a null payload as well, so a payload that is not JSON gets no times.
    if (!json_is_object(parsed.payload.get()))
        return std::string();
    std::string lines;
    for (const char* name : kTimeClaims) {
        const json_t* value = json_object_get(parsed.payload.get(), name);
        if (!json_is_number(value))
            continue;
        // The number is shown with the display's own text for it, not printed again from the
        // parsed value. It stays empty when topNumbers has no entry of that name.
        std::string shown;
        for (const auto& number : parsed.payloadShown.topNumbers) {
            if (number.first == name)
                shown = number.second;  // the last one, as Jansson keeps the last
        }
        const std::string date = DateOf(value);
        lines += std::string("  ") + name + "  " + shown + "  "
            + (date.empty() ? std::string("(outside the years 0 to 9999)") : date) + "\n";
    }
    return lines.empty() ? lines : "Times (UTC):\n" + lines;
}

// JSON escapes line breaks inside strings, so a newline in the display is always layout and the
// margin never lands within a value.
std::string Indented(const JsonDisplay& shown, int depth)
{
    // The display was made at depth 0; every line after the first moves in.
    std::string text;
    const std::string margin(static_cast<size_t>(depth) * 2, ' ');
    for (const char c : shown.text) {
        text += c;
        if (c == '\n')
            text += margin;
    }
    return text;
}

} // namespace

// The tests run from the general to the particular, so the message names the likeliest mistake:
// nothing at all, then inner white space, then the count of parts, then their content. *parsed is
// reset once the count is right; after a later failure it may be half filled and must not be used.
bool ParseToken(const std::string& token, const char* command, ParsedToken* parsed, std::string* error)
{
    const std::string prefix = std::string(command) + ": ";
    const std::string compact = Trim(token);
    if (compact.empty()) {
        *error = prefix + "the token is empty; give a token, or - or nothing to read one from standard input";
        return false;
    }
    if (compact.find_first_of(kSpace) != std::string::npos) {
        *error = prefix + DescribeSpaced(compact);
        return false;
    }
    const std::vector<std::string> parts = Split(compact, ".", false);
    // Tested before the general count, since five parts mean an encrypted token, which deserves
    // its own explanation.
    if (parts.size() == 5) {
        *error = prefix + DescribeEncrypted(parts[0]);
        return false;
    }
    if (parts.size() != 3) {
        *error = prefix + "the text is not a compact token: it has " + std::to_string(parts.size())
            + " part(s) separated by '.', where a token has three (header.payload.signature)";
        return false;
    }
    *parsed = ParsedToken();
    const char* const names[] = {"header", "payload", "signature"};
    // Noted here without failing, since the caller decides whether such a token is shown or
    // refused.
    for (size_t i = 0; i < 3; ++i) {
        const std::string why = NonCanonicalBase64Url(parts[i]);
        if (!why.empty())
            parsed->nonCanonical.push_back(std::string("the ") + names[i] + " is not canonical base64url: " + why);
    }
    std::string problem;
    // The header goes first and a failure there skips the payload, so problem holds the first
    // fault met.
    if (!ParsePart(parts[0], "header", true, parsed, &problem) || !ParsePart(parts[1], "payload", false, parsed, &problem)) {
        *error = prefix + problem + "; give a compact token";
        return false;
    }
    // DecodeToken takes an empty signature to mean that the token is unsigned.
    if (!DecodeBase64Url(parts[2], &parsed->signature)) {
        *error = prefix + "the signature is not base64url; give a compact token";
        return false;
    }
    parsed->signingInput = parts[0] + "." + parts[1];
    return true;
}

std::vector<std::string> TokenWarnings(const ParsedToken& parsed)
{
    std::vector<std::string> warnings;
    const struct {
        const char* name;
        const JsonDisplay* shown;
    } parts[] = {{"header", &parsed.headerShown}, {"payload", &parsed.payloadShown}};
    for (const auto& part : parts) {
        for (const std::string& name : part.shown->duplicates) {
            // At most 80 bytes of the name are shown, which bounds the length of the warning.
            warnings.push_back(std::string("the ") + part.name + " has the member " + name.substr(0, 80)
                + " more than once; readers differ in which they take (jwtgen the last), so do not rely on it");
        }
    }
    return warnings;
}

DecodedToken ShowToken(const ParsedToken& parsed, bool asJson, const std::string& checked, const std::string& note)
{
    DecodedToken decoded;
    decoded.warnings = TokenWarnings(parsed);
    // Added here and not in TokenWarnings, so a caller that uses TokenWarnings alone does not get
    // these.
    for (const std::string& part : parsed.nonCanonical)
        decoded.warnings.push_back(part + "; verify refuses the token as written");
    if (asJson) {
        // Standard output then holds one JSON document and nothing else, so the remark on checking
        // leaves by note, and checked goes unused. Depth 1 lines each part up under its member
        // name.
        decoded.text = "{\n  \"header\": " + Indented(parsed.headerShown, 1) + ",\n  \"payload\": "
            + Indented(parsed.payloadShown, 1) + "\n}\n";
        decoded.note = note;
        return decoded;
    }
    decoded.text = "Header:\n" + parsed.headerShown.text + "\nPayload:\n" + parsed.payloadShown.text + "\n"
        + TimeLines(parsed) + checked + "\n";
    return decoded;
}

// On failure *decoded is left as it was.
bool DecodeToken(const std::string& token, bool asJson, DecodedToken* decoded, std::string* error)
{
    ParsedToken parsed;
    if (!ParseToken(token, "decode", &parsed, error))
        return false;
    const bool unsigned_ = parsed.signature.empty();
    *decoded = ShowToken(parsed, asJson,
        unsigned_ ? "The token carries no signature; nothing was checked." : "The signature was not checked.",
        "jwtgen: decode: " + std::string(unsigned_ ? "the token carries no signature; nothing was checked"
                                                   : "the signature was not checked"));
    return true;
}

} // namespace jwtgen_host
