// JSON text shown to a reader: indented as json_dumps indents, each string
// as json_dumps writes it, but every number as the token wrote it, so that
// an integer beyond 64 bits is shown whole, and a real in the fewest digits
// that read back as the same double. Display only: what a signature covers
// is the text as it came.
#ifndef JWTGEN_HOST_JSON_DISPLAY_H
#define JWTGEN_HOST_JSON_DISPLAY_H

#include <stddef.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <jansson.h>

namespace jwtgen_host {

struct DropJson {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonValue = std::unique_ptr<json_t, DropJson>;

struct JsonDisplay {
    std::string text;                     // indented, without a final newline
    std::vector<std::string> duplicates;  // member names met twice in one object, as shown
    // The numbers among the members of the outermost object, as shown.
    std::vector<std::pair<std::string, std::string>> topNumbers;
};

// Indents text[0, size), one JSON value that Jansson has read (so it is
// well formed and nested no deeper than Jansson allows), as if it stood at
// depth levels of two spaces. False only for text that is not such a value.
bool DisplayJson(const char* text, size_t size, int depth, JsonDisplay* display);

// json_dumps of value with flags (and JSON_ENCODE_ANY); throws
// std::bad_alloc when memory runs out.
std::string DumpJson(const json_t* value, size_t flags);

// A real in the fewest significant digits that read back as the same
// double, written as json_dumps writes reals ("1500000000.0", "0.1",
// "1e-05").
std::string ShortestReal(double value);

} // namespace jwtgen_host

#endif
