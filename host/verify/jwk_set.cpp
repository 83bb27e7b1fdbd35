/*
 * Reads a JWK Set into usable keys and picks the one to check a token with. ReadJwkSet sorts each
 * entry into keys or, with a reason, into passed, and fails only if no key is usable. ChooseJwk
 * then narrows the keys by "kid" and by fit to the algorithm, and returns one only if exactly one
 * is left.
 */
#include "host/verify/jwk_set.h"

#include "host/verify/jwk_key.h"

namespace jwtgen_host {

bool ReadJwkSet(const char* text, size_t size, JwkSet* set, std::string* error)
{
    // Holds the parsed text until return, on failure too, and its deleter then wipes the strings.
    const KeyJson document = LoadKeyJson(text, size, error);
    if (!document)
        return false;
    const json_t* keys = json_object_get(document.get(), "keys");
    if (!json_is_array(keys)) {
        *error = json_object_get(document.get(), "kty") != nullptr
            ? "it holds one JWK, not a JWK Set ({\"keys\":[...]}); give it with --key-file"
            : "it is not a JWK Set: it has no \"keys\" array";
        return false;
    }
    for (size_t i = 0; i < json_array_size(keys); ++i) {
        // A fresh key for each entry, so that nothing from a half-read one carries over to the
        // next.
        VerifyKey key;
        std::string why;
        if (ReadJwk(json_array_get(keys, i), &key, &why))
            set->keys.push_back(std::move(key));
        else
            set->passed.push_back("key " + std::to_string(i + 1) + ": " + why);
    }
    if (set->keys.empty()) {
        *error = "it holds no key verify can use"
            + (set->passed.empty() ? std::string(": its \"keys\" array is empty") : " (" + set->passed.front() + ")");
        return false;
    }
    return true;
}

namespace {

// The keys of set that fit algorithm, and why the first that does not.
std::vector<const VerifyKey*> Fitting(const JwkSet& set, const Algorithm& algorithm, bool hasKid,
    const std::string& kid, std::string* firstWhy)
{
    std::vector<const VerifyKey*> fitting;
    for (const VerifyKey& key : set.keys) {
        // Skipped without a reason, so *firstWhy stays empty unless a key with the right "kid"
        // does not fit. ChooseJwk tells its two "kid" messages apart by that.
        if (hasKid && key.kid != kid)
            continue;
        std::string why;
        if (KeyFits(algorithm, key, &why))
            fitting.push_back(&key);
        else if (firstWhy->empty())
            *firstWhy = why;
    }
    return fitting;
}

} // namespace

const VerifyKey* ChooseJwk(const JwkSet& set, const Algorithm& algorithm, bool hasKid, const std::string& kid,
    std::string* reason)
{
    std::string why;
    const std::vector<const VerifyKey*> fitting = Fitting(set, algorithm, hasKid, kid, &why);
    // A shared "kid" is no problem by itself: if an RSA and an EC key both carry it, an ES256
    // token can still fit just one.
    if (fitting.size() == 1)
        return fitting.front();
    const std::string signedWith = std::string("the token says it is signed with ") + algorithm.name;
    if (hasKid && fitting.empty())
        *reason = why.empty() ? "the token's \"kid\" names no key of the --jwks set"
                              : signedWith + " by the key its \"kid\" names, but " + why;
    else if (hasKid)
        *reason = "the token's \"kid\" names " + std::to_string(fitting.size()) + " keys of the --jwks set that fit "
            + algorithm.name + ", and verify does not guess which";
    else if (fitting.empty())
        *reason = signedWith + ", and no key of the --jwks set fits it" + (why.empty() ? "" : " (" + why + ")");
    else
        *reason = "the token names no \"kid\", and " + std::to_string(fitting.size()) + " keys of the --jwks set fit "
            + algorithm.name + "; verify does not guess which, so the token must name its key";
    return nullptr;
}

} // namespace jwtgen_host
