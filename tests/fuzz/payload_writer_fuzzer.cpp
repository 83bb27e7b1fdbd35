// payload_writer_fuzzer: the module's payload writer against json_dumps with
// the flags the payload is defined by, on values grown from the input. Any
// difference in the bytes, or in whether there is a text at all, aborts.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <jansson.h>

#include "support/json_from_bytes.h"
#include "wrapper/payload_writer.h"

namespace {

void Compare(const json_t* value, JWT::CPayloadWriter& writer)
{
    char* expected = json_dumps(value, JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY);
    const bool ok = writer.Write(value);
    const std::string written = ok ? std::string(writer.data(), writer.size()) : std::string();
    if (expected == nullptr ? ok : (!ok || written != expected)) {
        fprintf(stderr, "json_dumps: %s\nwriter:     %s (%s)\n", expected != nullptr ? expected : "(none)",
                written.c_str(), ok ? "ok" : "refused");
        abort();
    }
    free(expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static JWT::CPayloadWriter writer;  // kept, as a generator keeps it
    jwtgen_test::JsonFromBytes grow(data, size);
    json_t* object = grow.Object();
    Compare(object, writer);
    json_decref(object);
    json_t* value = grow.Value();
    Compare(value, writer);
    json_decref(value);
    return 0;
}
