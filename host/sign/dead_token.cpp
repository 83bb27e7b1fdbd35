#include "host/sign/dead_token.h"

#include <memory>

#include <jansson.h>

#include "host/shared/base64url.h"
#include "host/shared/utc_date.h"

namespace jwtgen_host {
namespace {

struct DropJson {
    void operator()(json_t* value) const { json_decref(value); }
};

// The payload's JSON text. The header the module writes holds nothing but
// fixed names, so the first "}." of a dump ends it.
bool PayloadText(const std::string& output, bool dump, std::string* payload)
{
    if (dump) {
        const size_t end = output.find("}.");
        if (end == std::string::npos)
            return false;
        *payload = output.substr(end + 2);
        return true;
    }
    const size_t first = output.find('.');
    const size_t second = first == std::string::npos ? first : output.find('.', first + 1);
    if (second == std::string::npos)
        return false;
    return DecodeBase64Url(output.substr(first + 1, second - first - 1), payload);
}

// A time claim as whole seconds; false when it is absent or no number.
bool TimeClaim(const json_t* payload, const char* name, int64_t* seconds)
{
    const json_t* value = json_object_get(payload, name);
    if (json_is_integer(value)) {
        *seconds = static_cast<int64_t>(json_integer_value(value));
        return true;
    }
    if (json_is_real(value) && json_real_value(value) > -9.2e18 && json_real_value(value) < 9.2e18) {
        *seconds = static_cast<int64_t>(json_real_value(value));
        return true;
    }
    return false;
}

std::string Time(int64_t seconds)
{
    const std::string date = FormatUtcDate(seconds);
    return std::to_string(seconds) + (date.empty() ? std::string() : " (" + date + ")");
}

} // namespace

std::string DeadTokenProblem(const std::string& output, bool dump, int64_t now)
{
    std::string text;
    if (!PayloadText(output, dump, &text))
        return std::string();
    std::unique_ptr<json_t, DropJson> payload(json_loadb(text.data(), text.size(), JSON_ALLOW_NUL, nullptr));
    if (!payload)
        return std::string();
    // Verifiers refuse a time claim that is not a number (RFC 7519 4.1.4:
    // a NumericDate), jwtgen verify among them.
    for (const char* name : {"exp", "nbf", "iat"}) {
        int64_t ignored = 0;
        if (json_object_get(payload.get(), name) != nullptr && !TimeClaim(payload.get(), name, &ignored))
            return std::string("the token is never valid: \"") + name + "\" is not a number of seconds, and "
                "verifiers refuse it; give the time with --" + name + " rather than as text in --json";
    }
    int64_t expires = 0;
    const bool hasExpiry = TimeClaim(payload.get(), "exp", &expires);
    if (hasExpiry && expires <= now)
        return "the token has expired already: \"exp\" is " + Time(expires) + ", and now is " + Time(now)
            + "; give --exp a later time, such as +1h";
    int64_t notBefore = 0;
    if (hasExpiry && TimeClaim(payload.get(), "nbf", &notBefore) && notBefore >= expires)
        return "the token is never valid: \"nbf\" " + Time(notBefore) + " is not before \"exp\" "
            + Time(expires) + "; give --nbf a time before --exp";
    // A token issued in the future is refused by verifiers that check "iat"
    // (PyJWT among them) until that time comes.
    int64_t issued = 0;
    if (TimeClaim(payload.get(), "iat", &issued) && issued > now)
        return "the token is not yet valid for some verifiers: \"iat\" " + Time(issued) + " is after now, "
            + Time(now) + ", and PyJWT and others refuse a token issued in the future; leave --iat out (it is "
            "now by default), or use --nbf for a token that is to become valid later";
    return std::string();
}

} // namespace jwtgen_host
