/*
 * Parses the claims text with Jansson only to judge it, then discards the result. A syntax error
 * or repeated member name is reported with its position, and a valid value that is no object is
 * named by its kind.
 */
#include "host/sign/claims_json.h"

#include <jansson.h>

namespace jwtgen_host {
namespace {

const char* KindName(const json_t* value)
{
    switch (json_typeof(value)) {
    case JSON_ARRAY:
        return "an array";
    case JSON_STRING:
        return "a string";
    case JSON_INTEGER:
    case JSON_REAL:
        return "a number";
    case JSON_TRUE:
    case JSON_FALSE:
        return "a boolean";
    case JSON_NULL:
        return "null";
    case JSON_OBJECT:
        break;
    }
    return "an object";
}

} // namespace

bool CheckClaimsJson(const std::string& text, std::string* problem)
{
    // Filled in by Jansson when the parse fails, so it is read only on that path.
    json_error_t error;
    // JSON_DECODE_ANY so that a lone value is named for what it is.
    json_t* root = json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES | JSON_DECODE_ANY, &error);
    if (root == nullptr) {
        *problem = "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": "
            + error.text;
        return false;
    }
    // Both the verdict and KindName need root alive, so they come before json_decref. *problem is
    // left alone on success.
    const bool object = json_is_object(root);
    if (!object)
        *problem = std::string("the JSON text is ") + KindName(root) + ", not an object of claims";
    json_decref(root);
    return object;
}

} // namespace jwtgen_host
