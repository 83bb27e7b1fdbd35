#include "wrapper/unfixed_jansson_guard.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text/owned.h"
#include "wrapper/claim_parse.h"
#include "wrapper/claim_set.h"

namespace JWT {

namespace {

using UnfixedJansson::kSafeToken;
using UnfixedJansson::NamesAtRisk;
using UnfixedJansson::RoomForLibraryParse;

// What the library holds under a name, held against a value.
enum class Held { Same, Absent, Other, Unknown };

Held Compare(const json_t* held, const json_t* value)
{
    if (held == nullptr)
        return Held::Absent;
    return json_equal(held, value) ? Held::Same : Held::Other;
}

// The library's whole set; null when memory ran out.
json_t* LibrarySet(jwt_t* token)
{
    const COwned<char> text(jwt_get_grants_json(token, nullptr), 0);
    return ParseClaims(text.get());
}

// Read back by name, at the cost of that member alone: a string without
// allocating (the common long token), any other value as the library's
// text of it. The empty name is read with the whole set.
Held HeldUnder(jwt_t* token, const char* name, const json_t* value)
{
    if (name[0] == '\0') {
        json_t* set = LibrarySet(token);
        const Held held = set != nullptr ? Compare(json_object_get(set, ""), value) : Held::Unknown;
        json_decref(set);
        return held;
    }
    if (json_is_string(value)) {
        const char* string = jwt_get_grant(token, name);
        if (string == nullptr)
            return errno == ENOENT ? Held::Absent : Held::Other;
        return strlen(string) == json_string_length(value) && strcmp(string, json_string_value(value)) == 0
                   ? Held::Same
                   : Held::Other;
    }
    const COwned<char> text(jwt_get_grants_json(token, name), 0);
    if (text.get() == nullptr)
        return errno == ENOENT || errno == EINVAL ? Held::Absent : Held::Unknown;
    const COwned<char> expected(json_dumps(value, kLibraryDumpFlags), 0);
    if (expected.get() == nullptr)
        return Held::Unknown;
    return strcmp(text.get(), expected.get()) == 0 ? Held::Same : Held::Other;
}

// Asks the library to merge {name: value}; false when it could not be
// asked (memory). What it stored is read back by the caller.
bool WriteMember(jwt_t* token, const char* name, const json_t* value)
{
    json_t* member = json_object();
    if (member == nullptr || json_object_set(member, name, const_cast<json_t*>(value)) != 0) {
        json_decref(member);
        return false;
    }
    const COwned<char> text(json_dumps(member, JSON_COMPACT), 0);
    json_decref(member);
    if (text.get() == nullptr || !RoomForLibraryParse(UnfixedJansson::LongestToken(text.get(), strlen(text.get()))))
        return false;
    jwt_add_grants_json(token, text.get());
    return true;
}

// Whether no two members of a small object hold equal values: then a
// member stored under another's name cannot pass for it.
bool DistinctValues(const json_t* object)
{
    constexpr size_t kCompared = 16;
    if (json_object_size(object) > kCompared)
        return false;
    const json_t* values[kCompared];
    size_t count = 0;
    const char* name;
    json_t* value;
    json_object_foreach(const_cast<json_t*>(object), name, value)
    {
        for (size_t i = 0; i < count; ++i)
            if (json_equal(values[i], value))
                return false;
        values[count++] = value;
    }
    return true;
}

} // namespace

bool CClaimSet::GuardedMerge(json_t* parsed, const char* text, size_t longestToken)
{
    if (!RoomForLibraryParse(longestToken)) {
        json_decref(parsed);
        return false;
    }
    // What is offered for the empty name is kept without allocating: the
    // library can remove that member only with every other, so it may have
    // to be written over, whatever memory is left to record it in doubt.
    json_t* empty = json_object_get(parsed, "");
    if (empty != nullptr) {
        json_decref(m_emptyOffered);
        m_emptyOffered = json_incref(empty);
    }
    const bool merged = jwt_add_grants_json(m_token, text) == 0;
    // The library's parse may have altered a member without failing: what
    // it holds is held to what it was given, and what it cannot be held to
    // now is put in doubt and settled before this returns, memory allowing.
    const char* name;
    json_t* given;
    if (empty != nullptr) {
        FollowWholeSet(parsed);
    } else {
        bool ownNames = true;
        json_object_foreach(parsed, name, given)
        {
            ownNames = FollowMember(name, given) && ownNames;
        }
        // A long name that lost a byte leaves a member under another name,
        // found only in the whole set; it is looked for unless every name
        // is seen to hold its own value.
        if (NamesAtRisk(text) && !(ownNames && DistinctValues(parsed))) {
            m_state = State::Repairing;
            m_straysInDoubt = true;
        }
    }
    if (m_state == State::Repairing)
        Repair(true);
    if (m_state == State::Fresh)
        ForgetDoubts();
    bool exact = merged && m_state == State::Fresh;
    json_object_foreach(parsed, name, given)
    {
        exact = exact && json_equal(json_object_get(m_cache, name), given);
    }
    json_decref(parsed);
    return exact;
}

// The cache takes given when the library holds it under name; otherwise
// what the library holds there is left when it is the claim from before
// (or, with none before, nothing), and put in doubt when it is anything
// else or cannot be read. True when the library is seen to hold given
// under name and nothing held it there before: the member was stored under
// its own name.
bool CClaimSet::FollowMember(const char* name, json_t* given)
{
    const json_t* before = json_object_get(m_cache, name);
    switch (HeldUnder(m_token, name, given)) {
    case Held::Same: {
        const bool own = before == nullptr || !json_equal(before, given);
        if (json_object_set(m_cache, name, given) != 0)
            Doubt(name, given);
        return own;
    }
    case Held::Absent:
        if (before != nullptr)
            Doubt(name, given);
        return false;
    case Held::Other:
        if (before == nullptr || HeldUnder(m_token, name, before) != Held::Same)
            Doubt(name, given);
        return false;
    case Held::Unknown:
        break;
    }
    Doubt(name, given);
    return false;
}

// The same for a merge with the empty name, against the library's whole
// set: a member under a name neither given nor there before is a name that
// lost a byte.
void CClaimSet::FollowWholeSet(json_t* parsed)
{
    json_t* held = LibrarySet(m_token);
    const char* name;
    json_t* value;
    if (held == nullptr) {
        json_object_foreach(parsed, name, value)
        {
            Doubt(name, value);
        }
        m_straysInDoubt = true;
        return;
    }
    json_object_foreach(parsed, name, value)
    {
        const json_t* now = json_object_get(held, name);
        const json_t* before = json_object_get(m_cache, name);
        if (Compare(now, value) == Held::Same) {
            if (json_object_set(m_cache, name, value) != 0)
                Doubt(name, value);
        } else if (now == nullptr ? before != nullptr : before == nullptr || !json_equal(now, before)) {
            Doubt(name, value);
        }
    }
    json_object_foreach(held, name, value)
    {
        if (json_object_get(parsed, name) == nullptr && Compare(json_object_get(m_cache, name), value) != Held::Same)
            Doubt(name, nullptr);
    }
    json_decref(held);
}

// Puts name in doubt, with what a merge offered for it (or null); should
// that record fail, the whole set is compared with the cache instead.
void CClaimSet::Doubt(const char* name, json_t* offered)
{
    m_state = State::Repairing;
    if (m_doubts == nullptr)
        m_doubts = json_object();
    // [offered], or [] for nothing offered: a JSON null can be offered.
    json_t* record = json_array();
    if (record != nullptr && offered != nullptr && json_array_append(record, offered) != 0) {
        json_decref(record);
        record = nullptr;
    }
    if (m_doubts == nullptr || record == nullptr || json_object_set_new(m_doubts, name, record) != 0)
        m_straysInDoubt = true;
}

bool CClaimSet::InDoubt(const char* name) const
{
    return m_doubts != nullptr && json_object_get(m_doubts, name) != nullptr;
}

void CClaimSet::ForgetDoubts()
{
    json_decref(m_doubts);
    m_doubts = nullptr;
    json_decref(m_emptyOffered);
    m_emptyOffered = nullptr;
    m_straysInDoubt = false;
}

// Every member of the library's set that is not the cache's, and every
// member of the cache the library lacks, put in doubt (what a name already
// in doubt was offered stays).
bool CClaimSet::FindStrays()
{
    json_t* held = LibrarySet(m_token);
    if (held == nullptr)
        return false;
    m_straysInDoubt = false;
    const char* name;
    json_t* value;
    json_object_foreach(held, name, value)
    {
        if (!InDoubt(name) && Compare(json_object_get(m_cache, name), value) != Held::Same)
            Doubt(name, nullptr);
    }
    json_object_foreach(m_cache, name, value)
    {
        if (!InDoubt(name) && json_object_get(held, name) == nullptr)
            Doubt(name, nullptr);
    }
    json_decref(held);
    return !m_straysInDoubt;
}

// Settles name: the library holds what was offered for it (the cache takes
// that), or is brought back to what the cache holds, where a change may be
// made. False when memory ran out first, or a change was needed.
bool CClaimSet::Settle(const char* name, json_t* offered, bool mayChange)
{
    if (offered == nullptr && name[0] == '\0')
        offered = m_emptyOffered;
    if (offered != nullptr && HeldUnder(m_token, name, offered) == Held::Same)
        return json_object_set(m_cache, name, offered) == 0;
    const json_t* target = json_object_get(m_cache, name);
    // The library removes the empty name only with every other claim: with
    // none before, what was offered is written over it.
    if (target == nullptr && name[0] == '\0')
        target = offered;
    if (target == nullptr)
        return mayChange && name[0] != '\0' && jwt_del_grants(m_token, name) == 0;
    if (HeldUnder(m_token, name, target) == Held::Same)
        return json_object_set(m_cache, name, const_cast<json_t*>(target)) == 0;
    if (!mayChange || !WriteMember(m_token, name, target))
        return false;
    // A write under a long name can leave a stray of its own.
    if (strlen(name) + 2 > kSafeToken)
        m_straysInDoubt = true;
    return HeldUnder(m_token, name, target) == Held::Same &&
           json_object_set(m_cache, name, const_cast<json_t*>(target)) == 0;
}

// Settles every name in doubt; a read settles only those the library
// already holds as they should be, and changes nothing. True when the cache
// is fresh again.
bool CClaimSet::Repair(bool mayChange)
{
    for (int round = 0; round < 3 && m_state == State::Repairing; ++round) {
        if (m_straysInDoubt && !FindStrays())
            return false;
        const char* name;
        json_t* record;
        void* next;
        json_object_foreach_safe(m_doubts, next, name, record)
        {
            if (Settle(name, json_array_get(record, 0), mayChange))
                json_object_del(m_doubts, name);
        }
        if (json_object_size(m_doubts) == 0 && !m_straysInDoubt) {
            ForgetDoubts();
            m_state = State::Fresh;
        }
    }
    return m_state == State::Fresh;
}

void CClaimSet::CheckRepairing() const
{
#ifdef JWTGEN_CHECK_CLAIMS
    // Strays may be anywhere until the whole set has been compared.
    if (m_straysInDoubt)
        return;
    json_t* held = LibrarySet(m_token);
    json_t* cache = json_deep_copy(m_cache);
    if (held != nullptr && cache != nullptr) {
        const char* name;
        json_t* flag;
        json_object_foreach(m_doubts, name, flag)
        {
            json_object_del(held, name);
            json_object_del(cache, name);
        }
        if (!json_equal(held, cache)) {
            fprintf(stderr, "jwtgen: the claim cache differs from the library's set outside the names in doubt\n");
            abort();
        }
    }
    json_decref(held);
    json_decref(cache);
#endif
}

} // namespace JWT
