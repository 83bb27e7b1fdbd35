#include "wrapper/claim_parse.h"

#include "wrapper/plain_claim_parse.h"

#ifdef JWTGEN_JANSSON_NEEDS_GUARD
#include "wrapper/unfixed_jansson_guard.h"
#endif

namespace JWT {

json_t* ObjectOnly(json_t* parsed)
{
    if (json_is_object(parsed))
        return parsed;
    json_decref(parsed);
    return nullptr;
}

json_t* ParseClaims(const char* text)
{
    if (text == nullptr)
        return nullptr;
    bool noMemory = false;
    json_t* plain = ParsePlainClaims(text, &noMemory);
    if (plain != nullptr || noMemory)
        return plain;
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    if (UnfixedJansson::ParseAtRisk(text))
        return UnfixedJansson::ParsePadded(text);
#endif
    return ObjectOnly(json_loads(text, JSON_REJECT_DUPLICATES, nullptr));
}

} // namespace JWT
