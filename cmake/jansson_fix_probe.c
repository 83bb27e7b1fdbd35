/* Whether the Jansson linked keeps a value exact when memory runs out inside
   its lexer (upstream Jansson issue 362). The lexer saves each token in a
   buffer of 16 bytes that doubles as the token grows; Jansson 2.14 ignores a
   growth that fails, drops the byte and parses on, and our patch
   (scripts/patches/jansson) fails the parse instead. Here the one growth a
   number of 27 characters needs (to 32 bytes, the only allocation of that
   size in the parse) fails every time.
   Exit 0: the parse failed as out of memory (fixed); 1: it gave a value, the
   first 15 characters' (unfixed); 2: it failed for another reason. */
#include <jansson.h>
#include <stdlib.h>

static void* without_growth(size_t size) { return size == 32 ? NULL : malloc(size); }

int main(void)
{
    json_error_t error;
    json_t* value;

    json_set_alloc_funcs(without_growth, free);
    value = json_loads("1.2345678901234567890123456", JSON_DECODE_ANY, &error);
    if (value != NULL) {
        json_decref(value);
        return 1;
    }
    return json_error_code(&error) == json_error_out_of_memory ? 0 : 2;
}
