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

#include "text/owned.h"
#include "text/uncopyable.h"

namespace JWT {

class CPayloadWriter : private CUncopyable {
public:
    // Writes the text of value, which then stands at data() for size()
    // bytes until the next call. Returns false where json_dumps would give
    // no text (a string that is not UTF-8, a real that cannot be written,
    // nesting deeper than any parsed value has). May throw std::bad_alloc.
    bool Write(const json_t* value);
    const char* data() const { return m_text.get(); }
    size_t size() const { return m_size; }

private:
    struct Member {
        const char* name;
        size_t length;
        const json_t* value;
    };

    bool WriteValue(const json_t* value, size_t depth);
    bool WriteObject(const json_t* object, size_t depth);
    bool WriteArray(const json_t* array, size_t depth);
    bool WriteString(const char* text, size_t length);
    void WriteInteger(json_int_t value);
    bool WriteReal(double value);

    // Makes room for more bytes; the writing itself then checks nothing.
    void Reserve(size_t more)
    {
        if (m_text.size() - m_size < more)
            Grow(more);
    }
    void Grow(size_t more);
    void Put(char c) { m_text.get()[m_size++] = c; }
    void Put(const char* bytes, size_t length);
    void PutLiteral(const char* bytes, size_t length)
    {
        Reserve(length);
        Put(bytes, length);
    }

    // The text so far is the first m_size bytes of the buffer.
    COwned<char> m_text;
    size_t m_size = 0;

    // Kept between calls so that writing a claim set allocates nothing once
    // the first token is made; the members of each object being written sit
    // at its end.
    std::vector<Member> m_members;
};

} // namespace JWT

#endif
