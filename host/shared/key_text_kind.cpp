#include "host/shared/key_text_kind.h"

#include <string_view>

#include "host/shared/lookup_table.h"

namespace jwtgen_host {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A "-----BEGIN LABEL-----" whose label is upper-case words, as PEM writes
// them; a secret that merely holds dashes is not one.
bool HasPemBegin(std::string_view text)
{
    const std::string_view begin = "-----BEGIN ";
    for (size_t at = text.find(begin); at != std::string_view::npos; at = text.find(begin, at + 1)) {
        size_t i = at + begin.size();
        const size_t labelStart = i;
        while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= '0' && text[i] <= '9')
                   || text[i] == ' '))
            ++i;
        if (i > labelStart && text.substr(i, 5) == "-----")
            return true;
    }
    return false;
}

// An object, from its first to its last non-space character, with a "kty"
// member name: every JWK has one, and a JWK set holds JWKs.
bool LooksLikeJwk(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    if (last - first < 2 || text[first] != '{' || text[last - 1] != '}')
        return false;
    const std::string_view body = text.substr(first, last - first);
    for (size_t at = body.find("\"kty\""); at != std::string_view::npos; at = body.find("\"kty\"", at + 1)) {
        size_t i = at + 5;
        while (i < body.size() && IsSpace(body[i]))
            ++i;
        if (i < body.size() && body[i] == ':')
            return true;
    }
    return false;
}

} // namespace

KeyTextKind ClassifyKeyText(const char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return KeyTextKind::Secret;
    const std::string_view view(text, size);
    if (HasPemBegin(view))
        return KeyTextKind::Pem;
    if (LooksLikeJwk(view))
        return KeyTextKind::Jwk;
    return KeyTextKind::Secret;
}

const char* KeyTextKindName(KeyTextKind kind)
{
    constexpr Lookup<KeyTextKind, const char*> kNames[] = {
        {KeyTextKind::Pem, "a PEM block"},
        {KeyTextKind::Jwk, "a JWK"},
    };
    return LookUp(kNames, kind, "");
}

} // namespace jwtgen_host
