// What a switch that only maps one value to another says, as rows of data:
// the command's names for statuses, kinds and families are looked up in
// tables of these, searched in order, rather than spelled out case by case.
#ifndef JWTGEN_HOST_LOOKUP_TABLE_H
#define JWTGEN_HOST_LOOKUP_TABLE_H

#include <stddef.h>

namespace jwtgen_host {

template <typename Key, typename Value>
struct Lookup {
    Key key;
    Value value;
};

template <typename T>
struct NotDeduced {
    using Type = T;
};

// The value of the first row whose key is key; otherwise when none is.
template <typename Key, typename Value, size_t N>
constexpr Value LookUp(const Lookup<Key, Value> (&rows)[N], const Key& key,
    const typename NotDeduced<Value>::Type& otherwise)
{
    for (const Lookup<Key, Value>& row : rows) {
        if (row.key == key)
            return row.value;
    }
    return otherwise;
}

} // namespace jwtgen_host

#endif
