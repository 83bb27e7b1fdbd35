/*
 * Judges a token's decoded payload against a given time and the claim values the user asked for.
 * CheckClaims runs the time checks first, then "iss", "sub" and "aud", and stops at the first
 * failure, so *failure describes a single problem. The current time comes in with the expectations
 * instead of being read here, and nothing is kept between calls.
 */
#include "host/verify/claim_check.h"

#include "host/shared/utc_date.h"

namespace jwtgen_host {
namespace {

// The caller must have checked json_is_number first: json_real_value gives 0.0 for a value that is
// not a real, which would pass for the epoch.
double SecondsOf(const json_t* value)
{
    return json_is_integer(value) ? static_cast<double>(json_integer_value(value)) : json_real_value(value);
}

std::string DateOf(double seconds)
{
    // The bounds keep the cast defined: an "exp" of 1e300 is valid JSON but does not fit an
    // int64_t.
    const std::string date = seconds > -1e15 && seconds < 1e15 ? FormatUtcDate(static_cast<int64_t>(seconds)) : "";
    return date.empty() ? "a time outside the years 0 to 9999" : date;
}

std::string Clock(const ClaimExpectations& expected)
{
    return "it is now " + DateOf(static_cast<double>(expected.now))
        + (expected.leeway != 0 ? ", with a leeway of " + std::to_string(expected.leeway) + " s" : "");
}

bool CheckTimes(const json_t* payload, const ClaimExpectations& expected, std::string* failure)
{
    const double now = static_cast<double>(expected.now);
    const double leeway = static_cast<double>(expected.leeway);
    for (const char* name : {"exp", "nbf"}) {
        const json_t* value = json_object_get(payload, name);
        if (value == nullptr)
            continue;
        if (!json_is_number(value)) {
            *failure = std::string("\"") + name + "\" is not a number of seconds";
            return false;
        }
        // With "exp" 1000 and a leeway of 60, a clock at 1059 passes and one at 1060 fails.
        const double seconds = SecondsOf(value);
        // A token is good up to, not at, its expiry.
        if (name[0] == 'e' && !(now < seconds + leeway)) {
            *failure = "the token expired at " + DateOf(seconds) + " (\"exp\"); " + Clock(expected);
            return false;
        }
        // Here the leeway moves the limit earlier: "nbf" 1000 with a leeway of 60 passes from 940
        // on.
        if (name[0] == 'n' && !(now + leeway >= seconds)) {
            *failure = "the token is not valid before " + DateOf(seconds) + " (\"nbf\"); " + Clock(expected);
            return false;
        }
    }
    return true;
}

bool Holds(const json_t* value, const std::string& wanted)
{
    // An absent claim arrives as null, which json_is_string refuses. Comparing by length makes
    // bytes after an embedded NUL count.
    return json_is_string(value) && std::string(json_string_value(value), json_string_length(value)) == wanted;
}

bool CheckText(const json_t* payload, const char* name, const ExpectedClaim& expected, bool orArray,
    std::string* failure)
{
    if (!expected.given)
        return true;
    const json_t* value = json_object_get(payload, name);
    bool met = Holds(value, expected.value);
    // Only "aud" may be an array. One equal element is enough, and elements that are not strings
    // just fail to match.
    if (orArray && json_is_array(value)) {
        for (size_t i = 0; i < json_array_size(value) && !met; ++i)
            met = Holds(json_array_get(value, i), expected.value);
    }
    if (!met)
        *failure = std::string("\"") + name + "\" " + (value == nullptr ? "is absent" : "does not hold")
            + " the value --" + name + " gives";
    return met;
}

} // namespace

bool CheckClaims(const json_t* payload, const ClaimExpectations& expected, std::string* failure)
{
    const bool wantsClaims = expected.issuer.given || expected.subject.given || expected.audience.given;
    // A payload that is no object has no times to check either, so it passes unless the user
    // expects a claim.
    if (!json_is_object(payload)) {
        if (wantsClaims)
            *failure = "the payload is not a JSON object of claims, so it has no \"iss\", \"sub\" or \"aud\"";
        return !wantsClaims;
    }
    return CheckTimes(payload, expected, failure) && CheckText(payload, "iss", expected.issuer, false, failure)
        && CheckText(payload, "sub", expected.subject, false, failure)
        && CheckText(payload, "aud", expected.audience, true, failure);
}

} // namespace jwtgen_host
