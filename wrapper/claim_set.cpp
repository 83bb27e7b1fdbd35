#include "wrapper/claim_set.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jwtgen/jwtgen.h>

#include "text/owned.h"
#include "wrapper/claim_parse.h"
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
#include "wrapper/unfixed_jansson_guard.h"
#endif
#include "wrapper/status.h"

namespace JWT {
namespace {

// The length of text when it is all ASCII, which is UTF-8 as it stands and
// needs no check of Jansson's; SIZE_MAX otherwise.
size_t AsciiLength(const char* text)
{
    size_t length = 0;
    for (; text[length] != '\0'; ++length)
        if (static_cast<unsigned char>(text[length]) >= 0x80)
            return SIZE_MAX;
    return length;
}

json_t* NewString(const char* value)
{
    const size_t length = AsciiLength(value);
    return length != SIZE_MAX ? json_stringn_nocheck(value, length) : json_string(value);
}

// Sets name to value (released on failure); 0 when stored.
int SetMember(json_t* object, const char* name, json_t* value)
{
    const size_t length = AsciiLength(name);
    return length != SIZE_MAX ? json_object_setn_new_nocheck(object, name, length, value)
                              : json_object_set_new(object, name, value);
}

} // namespace

// A value as one of the library's adders takes it.
struct CClaimSet::Staged {
    enum class Kind { String, Integer, Boolean };
    Kind kind;
    const char* text;  // the string, "" for the others (for the status rule)
    int32_t number;

    json_t* New() const
    {
        switch (kind) {
        case Kind::String:
            return NewString(text);
        case Kind::Integer:
            return json_integer(number);
        case Kind::Boolean:
            break;
        }
        return json_boolean(number != 0);
    }
    int AddTo(jwt_t* token, const char* name) const
    {
        switch (kind) {
        case Kind::String:
            return jwt_add_grant(token, name, text);
        case Kind::Integer:
            return jwt_add_grant_int(token, name, number);
        case Kind::Boolean:
            break;
        }
        return jwt_add_grant_bool(token, name, number != 0 ? 1 : 0);
    }
};

CClaimSet::~CClaimSet()
{
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    ForgetDoubts();
#endif
    json_decref(m_cache);
}

void CClaimSet::MarkStale() { m_state = State::Stale; }

bool CClaimSet::Readable()
{
    switch (m_state) {
    case State::Fresh:
        return true;
    case State::Stale:
        return Rebuild();
    case State::Repairing:
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
        return Repair(false);
#else
        break;
#endif
    }
    return false;
}

bool CClaimSet::Settled()
{
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    if (m_state == State::Repairing && !Repair(true))
        return false;
#endif
    return Readable();
}

bool CClaimSet::Rebuild()
{
    const COwned<char> text(jwt_get_grants_json(m_token, nullptr), 0);
    json_t* truth = ParseClaims(text.get());
    if (truth == nullptr)
        return false;
    json_decref(m_cache);
    m_cache = truth;
    m_state = State::Fresh;
    return true;
}

int32_t CClaimSet::Store(const char* name, const Staged& staged, json_t* present)
{
    // The library refuses these itself, and changes nothing.
    if (name == nullptr || name[0] == '\0' || staged.text == nullptr)
        return MapClaimResult(staged.AddTo(m_token, name), name, staged.text);
    json_t* replaced = json_incref(present);
    json_t* value = staged.New();
    if (value == nullptr || SetMember(m_cache, name, value) != 0) {
        json_decref(replaced);
        if (RefusalMeansNoMemory(name, staged.text))
            return JWT_ERR_NO_MEMORY;
        // The JSON layer refuses the name or the text, so the library
        // should too; should it store it all the same, the cache cannot
        // follow.
        const int result = staged.AddTo(m_token, name);
        if (result == 0)
            MarkStale();
        return MapClaimResult(result, name, staged.text);
    }
    const int result = staged.AddTo(m_token, name);
    if (result == 0) {
        json_decref(replaced);
    } else if (replaced == nullptr) {
        json_object_del(m_cache, name);
    } else if (json_object_set_new(m_cache, name, replaced) != 0) {
        // Putting a value back under a name that is present allocates
        // nothing; should it fail all the same, the library knows.
        MarkStale();
    }
    return MapClaimResult(result, name, staged.text);
}

int32_t CClaimSet::StoreString(const char* name, const char* value)
{
    if (!Settled())
        return JWT_ERR_NO_MEMORY;
    json_t* present = name != nullptr ? json_object_get(m_cache, name) : nullptr;
    // A string refuses a string; the library says so without a change.
    const int32_t status = json_is_string(present) ? MapClaimResult(jwt_add_grant(m_token, name, value), name, value)
                                                   : Store(name, {Staged::Kind::String, value, 0}, present);
    Check();
    return status;
}

int32_t CClaimSet::StoreNumber(const char* name, const Staged& staged)
{
    if (!Settled())
        return JWT_ERR_NO_MEMORY;
    // No name or an empty one is refused before anything is looked up.
    json_t* present = name != nullptr && name[0] != '\0' ? json_object_get(m_cache, name) : nullptr;
    // A present value counts as absent when its low 32 bits are all ones;
    // the library reads it at the width of its long and finds it replaceable
    // only when that reading is -1.
    if (present == nullptr)
        return Store(name, staged, nullptr);
    if (!json_is_integer(present) || LowBits(json_integer_value(present)) != -1)
        return JWT_ERR_EXISTS;
    if (static_cast<long>(json_integer_value(present)) == -1)
        return Store(name, staged, present);
    // Replaced in one step, so that a failure leaves the old value: the
    // library's adders refuse it, and deleting first could lose the claim.
    json_t* member = json_object();
    if (member == nullptr || SetMember(member, name, staged.New()) != 0) {
        json_decref(member);
        return JWT_ERR_NO_MEMORY;
    }
    const COwned<char> text(json_dumps(member, JSON_COMPACT), 0);
    if (text.get() == nullptr) {
        json_decref(member);
        return JWT_ERR_NO_MEMORY;
    }
    return MergeParsed(member, text.get()) ? JWT_OK : JWT_ERR_NO_MEMORY;
}

int32_t CClaimSet::StoreInteger(const char* name, int32_t value)
{
    const int32_t status = StoreNumber(name, {Staged::Kind::Integer, "", value});
    Check();
    return status;
}

int32_t CClaimSet::StoreBoolean(const char* name, bool value)
{
    const int32_t status = StoreNumber(name, {Staged::Kind::Boolean, "", value ? 1 : 0});
    Check();
    return status;
}

int32_t CClaimSet::Merge(const char* text)
{
    // A text the parse refuses, the library's parse refuses with the same
    // flags: it is not asked. Every refusal is reported alike.
    json_t* parsed = Settled() ? ParseClaims(text) : nullptr;
    const bool merged = parsed != nullptr && MergeParsed(parsed, text);
    Check();
    return merged ? JWT_OK : JWT_ERR_EXISTS;
}

bool CClaimSet::MergeParsed(json_t* parsed, const char* text)
{
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    const size_t longestToken = UnfixedJansson::LongestToken(text, strlen(text));
    if (UnfixedJansson::ParseAtRisk(longestToken))
        return GuardedMerge(parsed, text, longestToken);
#endif
    const bool followed = jwt_add_grants_json(m_token, text) == 0;
    if (!followed || json_object_update(m_cache, parsed) != 0)
        MarkStale();  // the library merged all, some or none
    json_decref(parsed);
    return followed;
}

int32_t CClaimSet::Delete(const char* name)
{
    int result;
    if (name == nullptr || name[0] == '\0') {
        result = jwt_del_grants(m_token, nullptr);
        // Both sets are empty now, whatever the state was.
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
        ForgetDoubts();
#endif
        if (m_cache == nullptr)
            m_cache = json_object();
        else
            json_object_clear(m_cache);
        m_state = m_cache != nullptr ? State::Fresh : State::Stale;
    } else {
        // A change settles what is in doubt first, memory allowing; the
        // name goes either way.
        Settled();
        result = jwt_del_grants(m_token, name);
        if (m_state != State::Stale)
            json_object_del(m_cache, name);
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
        // A name in doubt is settled: neither holds it now.
        if (m_state == State::Repairing && InDoubt(name)) {
            json_object_del(m_doubts, name);
            if (json_object_size(m_doubts) == 0 && !m_straysInDoubt) {
                ForgetDoubts();
                m_state = State::Fresh;
            }
        }
#endif
    }
    Check();
    return MapLibraryResult(result);
}

int32_t CClaimSet::Find(const char* name, CFoundClaim* found)
{
    if (name == nullptr)
        return JWT_ERR_NOT_FOUND;
    if (!Readable())
        return JWT_ERR_NO_MEMORY;
    const json_t* value = json_object_get(m_cache, name);
    return value != nullptr ? found->Take(value) : JWT_ERR_NOT_FOUND;
}

const json_t* CClaimSet::Current() { return Readable() ? m_cache : nullptr; }

#ifdef JWTGEN_CHECK_CLAIMS
namespace {

// Stops the process unless text (length bytes) is the library's text of its
// set; without memory for that text there is nothing to compare.
void CheckAgainstLibrary(jwt_t* token, const char* what, const char* text, size_t length)
{
    const COwned<char> library(jwt_get_grants_json(token, nullptr), 0);
    if (text == nullptr || library.get() == nullptr ||
        (strlen(library.get()) == length && memcmp(text, library.get(), length) == 0))
        return;
    fprintf(stderr, "jwtgen: the %s differs from the library's set:\n%.*s\n%s\n", what, static_cast<int>(length),
            text, library.get());
    abort();
}

} // namespace
#endif

void CClaimSet::Check() const
{
#ifdef JWTGEN_CHECK_CLAIMS
    if (m_state == State::Stale)
        return;
#ifdef JWTGEN_JANSSON_NEEDS_GUARD
    if (m_state == State::Repairing) {
        CheckRepairing();
        return;
    }
#endif
    const COwned<char> cache(json_dumps(m_cache, kLibraryDumpFlags), 0);
    CheckAgainstLibrary(m_token, "claim cache", cache.get(), cache.get() != nullptr ? strlen(cache.get()) : 0);
#endif
}

void CClaimSet::CheckPayload(const char* text, size_t length) const
{
#ifdef JWTGEN_CHECK_CLAIMS
    CheckAgainstLibrary(m_token, "payload", text, length);
#else
    (void)text;
    (void)length;
#endif
}

} // namespace JWT
