// The claim set as JSON text, byte for byte what Jansson's json_dumps writes
// with JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY, without its per-call
// allocations: members of every object in ascending byte order of their
// names, no white space, Jansson's escapes, integers in decimal and reals as
// "%.17g" with Jansson's rules for the point and the exponent.
#ifndef JWTGEN_WRAPPER_PAYLOAD_WRITER_H
#define JWTGEN_WRAPPER_PAYLOAD_WRITER_H

#include <stddef.h>

#include <string>
#include <vector>

#include <jansson.h>

namespace JWT {

class CPayloadWriter {
public:
    // Appends the text of value to out. Returns false where json_dumps would
    // give no text (a string that is not UTF-8, a real that cannot be
    // written, nesting deeper than any parsed value has); out then holds a
    // part of the text. May throw std::bad_alloc.
    bool Append(const json_t* value, std::string& out);

private:
    struct Member {
        const char* name;
        size_t length;
        const json_t* value;
    };

    bool AppendValue(const json_t* value, std::string& out, size_t depth);
    bool AppendObject(const json_t* object, std::string& out, size_t depth);
    bool AppendArray(const json_t* array, std::string& out, size_t depth);

    // Kept between calls so that writing a claim set allocates nothing once
    // the first token is made; the members of each object being written sit
    // at its end.
    std::vector<Member> m_members;
};

} // namespace JWT

#endif
