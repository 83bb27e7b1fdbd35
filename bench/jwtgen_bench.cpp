// jwtgen-bench: the module, driven through its table as a host drives it,
// side by side with the C and C++ JWT libraries driven directly and with the
// floor (the least any implementation must do for the same token), in one
// run. Every token a benchmark times is first checked with the suite's
// independent verifier (token_check.h); a peer that cannot make it skips.
//
//   module/<ALG>        one keyed generator; per token: DeleteClaim of all,
//                       the 12 claims again, GenerateToken encoded
//   libjwt/<ALG>        the same loop on one jwt_t with libjwt's own calls
//   cppjwt/<ALG>, poco/<ALG>   the same loop with those libraries (peers.h)
//   floor/<ALG>         Jansson object, sorted compact dump, base64url,
//                       signature with the key parsed and contexts made once
//   module-token/<ALG>  GenerateToken alone, on a generator whose claims
//                       were set once
//   floor-prebuilt/<ALG>  base64url and the signature of header and payload
//                       texts written once: the least GenerateToken can take
//   module-fresh/<ALG>  a new generator per token: create, claims, key,
//                       algorithm, token, destroy
//   libjwt-fresh/<ALG>, cppjwt-fresh/<ALG>, poco-fresh/<ALG>   the same with
//                       each library, key read for every token
//   module/HS256/payload:<bytes>  GenerateToken over that many bytes of claims
//   floor-prebuilt/HS256/payload:<bytes>  the same payload text, prebuilt
//   module/GetClaim/claims:<n>    one text GetClaim among n claims
//   parts/...           pieces of module/HS256 and floor/HS256, to show
//                       where their difference lies, and of
//                       module-fresh/HS256
//   <set>/<library>[-fresh]/<ALG>  the same two forms on a claim set real
//                       tokens carry (claim_sets.h: id-token, access-token),
//                       for the module, libjwt and every peer
//   module/AddClaim-json/claims:<n>  AddClaim of a one-member JSON object
//                       with a 30-byte string beside n claims
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jansson.h>
#include <jwt.h>
#include <openssl/crypto.h>

#include <jwtgen/jwtgen.h>

#include "bench_claims.h"
#include "bench_keys.h"
#include "claim_sets.h"
#include "floor_token.h"
#include "host_claims.h"
#include "load_module.h"
#include "peers.h"
#include "token_check.h"

namespace jwtgen_bench {
namespace {

using JWT::Boolean;
using JWT::HostChar;
using JWT::IJWTGenerator;
using JWT::JWT_OK;

// ---- the module, loaded as a host loads it ---------------------------------

JWT::CreateJWTGeneratorFn Factory()
{
    static const JWT::CreateJWTGeneratorFn factory = [] {
        const JWT::CreateJWTGeneratorFn loaded = LoadFactory("jwtgen-bench", ModulePath());
        if (loaded == nullptr)
            abort();
        return loaded;
    }();
    return factory;
}

// Keeps the low byte of each unit, which loses nothing for tokens and the ASCII texts used here. A
// null pointer gives an empty string, so callers can pass an output pointer that was never set.
std::string Narrow(const HostChar* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

void CleanseHost(HostString& text)
{
    // size() counts host characters, so it is multiplied up to bytes; otherwise only part of the
    // key would be overwritten. OPENSSL_cleanse is used because a plain memset before the release
    // could be optimised away.
    if (!text.empty())
        OPENSSL_cleanse(&text[0], text.size() * sizeof(HostChar));
    text.clear();
}

// Converted on the first call and shared by the module's benchmarks. Each of them fetches the
// reference before its timed loop, so the widening is not charged to the module.
const HostClaims& Claims()
{
    static const HostClaims claims;
    return claims;
}

// The same twelve claims through libjwt, again stopping at the first refusal. jwt_add_grants_json
// merges the members of the JSON text into the claim set, so the object ends up under "ctx" as it
// does in the floor.
bool SetLibjwtClaims(jwt_t* token)
{
    return jwt_add_grant(token, "sub", kSubject) == 0 && jwt_add_grant(token, "iss", kIssuer) == 0 &&
           jwt_add_grant(token, "aud", kAudience) == 0 && jwt_add_grant_int(token, "exp", kExpiration) == 0 &&
           jwt_add_grant_int(token, "nbf", kNotBefore) == 0 && jwt_add_grant_int(token, "iat", kIssuedAt) == 0 &&
           jwt_add_grant(token, "jti", kJWTId) == 0 && jwt_add_grant(token, kNameClaim, kNameValue) == 0 &&
           jwt_add_grant(token, kScopeClaim, kScopeValue) == 0 &&
           jwt_add_grant_int(token, kTenantClaim, kTenantValue) == 0 &&
           jwt_add_grant_bool(token, kAdminClaim, kAdminValue ? 1 : 0) == 0 &&
           jwt_add_grants_json(token, kContextJson) == 0;
}

// ---- algorithms --------------------------------------------------------------

struct Algorithm {
    // The name serves three purposes: it ends the benchmark's name, goes into the floor's header
    // text and tells CheckToken what to expect. The code and the libjwt value select the same
    // algorithm in the two libraries, so the fields of one entry must agree.
    const char* name;
    int32_t code;
    jwt_alg_t libjwt;
    Family family;
};

// HS256 has to stay first: the payload benchmarks take kAlgorithms[0] and carry HS256 in their
// names, and ModulePayload subtracts the length of an HS256 header.
const Algorithm kAlgorithms[] = {
    {"HS256", JWT::JWT_ALGORITHM_HS256, JWT_ALG_HS256, Family::Hmac},
    {"RS256", JWT::JWT_ALGORITHM_RS256, JWT_ALG_RS256, Family::Rsa},
    {"ES256", JWT::JWT_ALGORITHM_ES256, JWT_ALG_ES256, Family::Ecdsa},
};

// The reference points into the process-wide key set, so callers may keep it for a whole benchmark
// without copying the key. The first call generates the key pairs; since benchmarks call this
// before their timed loop, that cost is not measured.
const std::string& KeyOf(const Algorithm& algorithm)
{
    const BenchKeys& keys = BenchKeys::Get();
    switch (algorithm.family) {
    case Family::Hmac:
        return keys.hmacSecret;
    case Family::Rsa:
        return keys.rsaPem;
    case Family::Ecdsa:
        break;
    }
    return keys.ecPem;
}

// The key as host text, cleansed when the benchmark is done with it.
struct HostKey {
    // This is a second copy of the key, apart from the one in BenchKeys, and so needs its own
    // wiping. Copying is deleted so that no further HostKey with the same text comes about.
    HostString text;
    explicit HostKey(const Algorithm& algorithm) : text(H(KeyOf(algorithm))) {}
    HostKey(const HostKey&) = delete;
    HostKey& operator=(const HostKey&) = delete;
    ~HostKey() { CleanseHost(text); }
};

// A generator, destroyed with this.
struct Generator {
    IJWTGenerator* g;
    Generator() : g(Factory()()) {}
    explicit Generator(JWT::CreateJWTGeneratorFn factory) : g(factory()) {}
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator()
    {
        if (g != nullptr)
            g->Destroy();
    }
};

// Sets the key first and the algorithm second; the algorithm is left unset if the key is refused.
bool Key(IJWTGenerator* generator, const HostKey& key, const Algorithm& algorithm)
{
    return generator->SetKey(key.text.c_str()) == JWT_OK && generator->SetAlgorithm(algorithm.code) == JWT_OK;
}

// The part of a token before its signature.
std::string SigningInput(const std::string& token) { return token.substr(0, token.rfind('.')); }

// Keys a kept generator and makes its first token with the claims that
// putClaims sets; false where a call failed.
template <typename PutClaims>
bool FirstToken(const Generator& generator, const HostKey& key, const Algorithm& algorithm, PutClaims putClaims,
                const HostChar** token)
{
    return generator.g != nullptr && Key(generator.g, key, algorithm) && putClaims(generator.g) &&
           generator.g->GenerateToken(token, Boolean::True) == JWT_OK;
}

// Whether the module's token of the benchmark's 12 claims is the floor's
// work: the same text, or for ECDSA (whose signatures differ each time) the
// same signing input and signature length.
bool SameAsFloor(const Algorithm& algorithm, const std::string& produced)
{
    FloorSigner floor(algorithm.family, algorithm.name, KeyOf(algorithm));
    std::string expected;
    return floor.ok() && FloorToken(floor, expected) &&
           (algorithm.family == Family::Ecdsa
                ? SigningInput(produced) == SigningInput(expected) && produced.size() == expected.size()
                : produced == expected);
}

// A token an iteration from a kept generator, keyed once: every claim
// deleted, the claims set again by putClaims, the token. The first token is
// checked against set before the timing; where set is null (the benchmark's
// 12 claims, which the floor makes too), against the floor's as well.
template <typename PutClaims>
void KeptGeneratorTokens(benchmark::State& state, const Algorithm& algorithm, const ClaimSet* set, PutClaims putClaims)
{
    const HostKey key(algorithm);
    Generator generator;
    const HostChar* token = nullptr;
    if (!FirstToken(generator, key, algorithm, putClaims, &token)) {
        state.SkipWithError("the module did not produce the token");
        return;
    }
    const std::string produced = Narrow(token);
    if (set == nullptr && !SameAsFloor(algorithm, produced)) {
        state.SkipWithError("the module's token differs from the floor's");
        return;
    }
    const std::string problem = CheckToken(produced, algorithm.family, algorithm.name, set);
    if (!problem.empty()) {
        state.SkipWithError(("the module's token: " + problem).c_str());
        return;
    }
    for (auto _ : state) {
        if (generator.g->DeleteClaim(nullptr) != JWT_OK || !putClaims(generator.g) ||
            generator.g->GenerateToken(&token, Boolean::True) != JWT_OK) {
            state.SkipWithError("a table call failed");
            break;
        }
        benchmark::DoNotOptimize(token);
    }
}

// ---- the families ------------------------------------------------------------

void ModuleLoop(benchmark::State& state, const Algorithm& algorithm)
{
    const HostClaims& claims = Claims();
    KeptGeneratorTokens(state, algorithm, nullptr, [&claims](IJWTGenerator* g) { return SetClaims(g, claims); });
}

// A token an iteration from a kept libjwt token, keyed once: every claim
// deleted, the claims set again by putClaims, the text. The first text is
// checked against set (null: the benchmark's 12 claims) before the timing.
template <typename PutClaims>
void LibjwtKeptTokens(benchmark::State& state, const Algorithm& algorithm, const ClaimSet* set, PutClaims putClaims)
{
    const std::string& key = KeyOf(algorithm);
    jwt_t* token = nullptr;
    std::string problem;
    if (jwt_new(&token) != 0 ||
        jwt_set_alg(token, algorithm.libjwt, reinterpret_cast<const unsigned char*>(key.data()),
                    static_cast<int>(key.size())) != 0) {
        problem = "refused the key";
    } else if (!putClaims(token)) {
        problem = "refused a claim";
    } else {
        char* first = jwt_encode_str(token);
        problem = first != nullptr ? CheckToken(first, algorithm.family, algorithm.name, set) : "produced no token";
        free(first);
    }
    if (!problem.empty()) {
        state.SkipWithError(("libjwt's token: " + problem).c_str());
        jwt_free(token);
        return;
    }
    for (auto _ : state) {
        jwt_del_grants(token, nullptr);
        if (!putClaims(token)) {
            state.SkipWithError("libjwt refused a claim");
            break;
        }
        char* text = jwt_encode_str(token);
        if (text == nullptr) {
            state.SkipWithError("libjwt produced no token");
            break;
        }
        benchmark::DoNotOptimize(text);
        free(text);
    }
    jwt_free(token);
}

void LibjwtLoop(benchmark::State& state, const Algorithm& algorithm)
{
    LibjwtKeptTokens(state, algorithm, nullptr, [](jwt_t* token) { return SetLibjwtClaims(token); });
}

// The signer and the token string outlive the loop. FloorToken clears the string but the buffer
// can be reused, so after the first token there is normally no further allocation for the output.
// The claims object and its dump are built anew in each pass, matching the claims work in
// ModuleLoop.
void FloorLoop(benchmark::State& state, const Algorithm& algorithm)
{
    FloorSigner signer(algorithm.family, algorithm.name, KeyOf(algorithm));
    if (!signer.ok()) {
        state.SkipWithError("the floor's signer could not be set up");
        return;
    }
    std::string token;
    for (auto _ : state) {
        if (!FloorToken(signer, token)) {
            state.SkipWithError("the floor produced no token");
            break;
        }
        benchmark::DoNotOptimize(token.data());
    }
}

// A fresh generator an iteration: made, its claims set by putClaims, keyed,
// its token, destroyed. The first token is checked against set (null: the
// benchmark's 12 claims) before the timing.
template <typename PutClaims>
void FreshGeneratorTokens(benchmark::State& state, const Algorithm& algorithm, const ClaimSet* set, PutClaims putClaims)
{
    const HostKey key(algorithm);
    const JWT::CreateJWTGeneratorFn factory = Factory();
    {
        Generator first;
        const HostChar* token = nullptr;
        const bool made = first.g != nullptr && putClaims(first.g) && Key(first.g, key, algorithm) &&
                          first.g->GenerateToken(&token, Boolean::True) == JWT_OK;
        const std::string problem = made ? CheckToken(Narrow(token), algorithm.family, algorithm.name, set)
                                         : "the module did not produce the token";
        if (!problem.empty()) {
            state.SkipWithError(("the module's fresh token: " + problem).c_str());
            return;
        }
    }
    for (auto _ : state) {
        const Generator generator(factory);
        const HostChar* token = nullptr;
        const bool ok = generator.g != nullptr && putClaims(generator.g) && Key(generator.g, key, algorithm) &&
                        generator.g->GenerateToken(&token, Boolean::True) == JWT_OK;
        benchmark::DoNotOptimize(token);
        if (!ok) {
            state.SkipWithError("the module did not produce the token");
            break;
        }
    }
}

void ModuleFresh(benchmark::State& state, const Algorithm& algorithm)
{
    const HostClaims& claims = Claims();
    FreshGeneratorTokens(state, algorithm, nullptr, [&claims](IJWTGenerator* g) { return SetClaims(g, claims); });
}

// One fresh libjwt token with the claims putClaims sets, or null.
template <typename PutClaims>
char* LibjwtFreshToken(const Algorithm& algorithm, const std::string& key, PutClaims putClaims)
{
    jwt_t* token = nullptr;
    char* text = nullptr;
    if (jwt_new(&token) == 0 && putClaims(token) &&
        jwt_set_alg(token, algorithm.libjwt, reinterpret_cast<const unsigned char*>(key.data()),
                    static_cast<int>(key.size())) == 0)
        text = jwt_encode_str(token);
    jwt_free(token);
    return text;
}

// A fresh libjwt token an iteration; the first is checked against set (null:
// the benchmark's 12 claims) before the timing.
template <typename PutClaims>
void LibjwtFreshTokens(benchmark::State& state, const Algorithm& algorithm, const ClaimSet* set, PutClaims putClaims)
{
    const std::string& key = KeyOf(algorithm);
    char* first = LibjwtFreshToken(algorithm, key, putClaims);
    const std::string problem = first != nullptr ? CheckToken(first, algorithm.family, algorithm.name, set)
                                                 : "produced no token";
    free(first);
    if (!problem.empty()) {
        state.SkipWithError(("libjwt's fresh token: " + problem).c_str());
        return;
    }
    for (auto _ : state) {
        char* text = LibjwtFreshToken(algorithm, key, putClaims);
        benchmark::DoNotOptimize(text);
        const bool ok = text != nullptr;
        free(text);
        if (!ok) {
            state.SkipWithError("libjwt produced no token");
            break;
        }
    }
}

void LibjwtFresh(benchmark::State& state, const Algorithm& algorithm)
{
    LibjwtFreshTokens(state, algorithm, nullptr, [](jwt_t* token) { return SetLibjwtClaims(token); });
}

// GenerateToken alone: the claims were set once.
void ModuleToken(benchmark::State& state, const Algorithm& algorithm)
{
    const HostKey key(algorithm);
    Generator generator;
    const HostChar* token = nullptr;
    if (!FirstToken(generator, key, algorithm, [](IJWTGenerator* g) { return SetClaims(g, Claims()); }, &token)) {
        state.SkipWithError("the module refused the claims or the key");
        return;
    }
    const std::string problem = CheckToken(Narrow(token), algorithm.family, algorithm.name);
    if (!problem.empty()) {
        state.SkipWithError(("the module's token: " + problem).c_str());
        return;
    }
    for (auto _ : state) {
        if (generator.g->GenerateToken(&token, Boolean::True) != JWT_OK) {
            state.SkipWithError("the module produced no token");
            break;
        }
        benchmark::DoNotOptimize(token);
    }
}

// The floor of GenerateToken alone: header and payload texts written once.
void FloorPrebuiltOf(benchmark::State& state, const Algorithm& algorithm, const std::string& payload)
{
    // Takes any payload text, so it serves both the twelve claims and the large payloads. The
    // trial call only establishes that a token comes out; FloorPrebuilt checks the content before
    // it calls here. The ok() test comes first in the condition because signing with a signer that
    // failed to set up would use null contexts.
    FloorSigner signer(algorithm.family, algorithm.name, KeyOf(algorithm));
    const std::string header = FloorHeader(signer);
    std::string token;
    if (!signer.ok() || !FloorTokenOf(signer, header, payload.data(), payload.size(), token)) {
        state.SkipWithError("the floor produced no token");
        return;
    }
    for (auto _ : state) {
        if (!FloorTokenOf(signer, header, payload.data(), payload.size(), token)) {
            state.SkipWithError("the floor produced no token");
            break;
        }
        benchmark::DoNotOptimize(token.data());
    }
}

// Takes over the caller's reference to claims and releases it, which lets a call such as
// DumpOf(FloorClaims()) stand alone. If the dump fails the result is an empty string. Keys are
// sorted and spaces left out, as in FloorToken, so both give the same payload text.
std::string DumpOf(json_t* claims)
{
    char* text = json_dumps(claims, JSON_SORT_KEYS | JSON_COMPACT | JSON_ENCODE_ANY);
    std::string out = text != nullptr ? text : "";
    free(text);
    json_decref(claims);
    return out;
}

// Uses a signer of its own for the verified trial token, then passes only the payload on.
// FloorPrebuiltOf builds its signer and header again, all before timing starts.
void FloorPrebuilt(benchmark::State& state, const Algorithm& algorithm)
{
    const std::string payload = DumpOf(FloorClaims());
    FloorSigner signer(algorithm.family, algorithm.name, KeyOf(algorithm));
    std::string token;
    const std::string problem =
        signer.ok() && FloorTokenOf(signer, FloorHeader(signer), payload.data(), payload.size(), token)
            ? CheckToken(token, algorithm.family, algorithm.name)
            : "no token";
    if (!problem.empty()) {
        state.SkipWithError(("the floor's token: " + problem).c_str());
        return;
    }
    FloorPrebuiltOf(state, algorithm, payload);
}

void PeerLoop(benchmark::State& state, const Peer& peer, const Algorithm& algorithm, const ClaimSet* set)
{
    std::string why;
    std::unique_ptr<PeerSigner> signer = peer.open(algorithm.family, algorithm.name, KeyOf(algorithm), set, &why);
    std::string token;
    if (signer == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string problem =
        signer->Token(token) ? CheckToken(token, algorithm.family, algorithm.name, set) : "no token";
    if (!problem.empty()) {
        state.SkipWithError((std::string(peer.name) + " cannot make this token: " + problem).c_str());
        return;
    }
    for (auto _ : state) {
        if (!signer->Token(token)) {
            state.SkipWithError("the peer produced no token");
            break;
        }
        benchmark::DoNotOptimize(token.data());
    }
}

void PeerFresh(benchmark::State& state, const Peer& peer, const Algorithm& algorithm, const ClaimSet* set)
{
    const std::string& key = KeyOf(algorithm);
    std::string token;
    const std::string problem = peer.fresh(algorithm.family, algorithm.name, key, set, token)
                                    ? CheckToken(token, algorithm.family, algorithm.name, set)
                                    : "no token";
    if (!problem.empty()) {
        state.SkipWithError((std::string(peer.name) + " cannot make this token: " + problem).c_str());
        return;
    }
    for (auto _ : state) {
        if (!peer.fresh(algorithm.family, algorithm.name, key, set, token)) {
            state.SkipWithError("the peer produced no token");
            break;
        }
        benchmark::DoNotOptimize(token.data());
    }
}

// Claims of about `bytes` bytes of JSON in all: text claims of about 1 KiB,
// named p00000, p00001, ...
constexpr size_t kPayloadMember = 1024;  // "p00000":"...", with its comma

// Whole members only, and at least one: 65536 bytes give 64 claims, while 500 bytes would divide
// to 0 and give 1.
size_t PayloadCount(size_t bytes) { return bytes / kPayloadMember > 0 ? bytes / kPayloadMember : 1; }

std::string PayloadValue()
{
    // The 12 characters taken off are those around the value: 8 for the quoted name, the colon,
    // the value's two quotes and the comma. That leaves 1012 for the text. With two braces and no
    // comma after the last member, n claims make n * 1024 + 1 bytes, for example 65537 for 64. The
    // letters and digits need no JSON escaping, which would change the length.
    std::string value(kPayloadMember - 12, ' ');
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
    return value;
}

std::string PayloadName(size_t i)
{
    // Five digits with leading zeros keep the name at six characters, as the length calculation
    // assumes; this holds for up to 100000 claims. Sorting by name then also equals numeric order.
    char name[32];
    snprintf(name, sizeof name, "p%05zu", i);
    return name;
}

// The payload text of those claims, written once.
void FloorPrebuiltPayload(benchmark::State& state, size_t bytes)
{
    // Uses the same names, values and count as ModulePayload, so both sides sign a payload of the
    // same make-up. DumpOf releases the object, so only its text remains when the loop starts.
    json_t* claims = json_object();
    const std::string value = PayloadValue();
    for (size_t i = 0; i < PayloadCount(bytes); ++i)
        json_object_set_new(claims, PayloadName(i).c_str(), json_string(value.c_str()));
    const std::string payload = DumpOf(claims);
    FloorPrebuiltOf(state, kAlgorithms[0], payload);
    // Counts the JSON text before base64url, once per iteration. ModulePayload counts the same
    // way, so the two throughput figures can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.size()));
    state.counters["payload_bytes"] = static_cast<double>(payload.size());
}

// Adds the claims once and times GenerateToken alone over them. With the signature's cost nearly
// fixed, growing payloads bring out the cost per byte of dumping, encoding and hashing.
void ModulePayload(benchmark::State& state, size_t bytes)
{
    const Algorithm& hs256 = kAlgorithms[0];
    const HostKey key(hs256);
    Generator generator;
    if (generator.g == nullptr || !Key(generator.g, key, hs256)) {
        state.SkipWithError("the module refused the key");
        return;
    }
    // The value is the same for each claim, so it is widened once; only the names differ.
    const HostString hostValue = H(PayloadValue());
    for (size_t i = 0; i < PayloadCount(bytes); ++i) {
        const std::string name = PayloadName(i);
        if (generator.g->AddClaim(H(name).c_str(), hostValue.c_str()) != JWT_OK) {
            state.SkipWithError("the module refused a claim");
            return;
        }
    }
    const HostChar* text = nullptr;
    // Boolean::False asks for the token unencoded, which is used here just to learn the length of
    // the payload text.
    if (generator.g->GenerateToken(&text, Boolean::False) != JWT_OK) {
        state.SkipWithError("the module produced no dump");
        return;
    }
    // The unencoded text is taken as header, dot and payload. The header with its dot is 28
    // characters, so a text of 1053 characters would mean a payload of 1025. The literal must
    // match the module's header exactly, or the byte counts drift.
    const size_t header = strlen(R"({"typ":"JWT","alg":"HS256"}.)");
    const size_t payload = Narrow(text).size() - header;

    for (auto _ : state) {
        if (generator.g->GenerateToken(&text, Boolean::True) != JWT_OK) {
            state.SkipWithError("the module produced no token");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload));
    state.counters["payload_bytes"] = static_cast<double>(payload);
}

// Shows how the time of a lookup grows with the number of claims. No key is set because nothing is
// signed. Names have a fixed width of seven characters for the counts registered, so their length
// does not vary with the count.
void ModuleGetClaim(benchmark::State& state, size_t count)
{
    Generator generator;
    if (generator.g == nullptr) {
        state.SkipWithError("no generator");
        return;
    }
    char name[32];
    char value[40];
    for (size_t i = 0; i < count; ++i) {
        snprintf(name, sizeof name, "c%06zu", i);
        snprintf(value, sizeof value, "value-%06zu", i);
        if (generator.g->AddClaim(H(name).c_str(), H(value).c_str()) != JWT_OK) {
            state.SkipWithError("the module refused a claim");
            return;
        }
    }
    // Looks for the claim in the middle of the insertion order, so a linear search would walk
    // through about half of them. For 1000 claims that is c000500 with the value value-000500.
    snprintf(name, sizeof name, "c%06zu", count / 2);
    snprintf(value, sizeof value, "value-%06zu", count / 2);
    const HostString wanted = H(name);
    const HostChar* text = nullptr;
    // The content is compared once, here; the loop tests only the status so that narrowing and
    // comparing text are not timed. With a count of zero there would be nothing to find and the
    // benchmark would be skipped.
    if (generator.g->GetClaim(wanted.c_str(), &text) != JWT_OK || Narrow(text) != value) {
        state.SkipWithError("the module did not find the claim");
        return;
    }
    for (auto _ : state) {
        if (generator.g->GetClaim(wanted.c_str(), &text) != JWT_OK) {
            state.SkipWithError("GetClaim failed");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
}

// The parts of module/HS256 and floor/HS256, so that a run shows where
// their difference lies: the claims set through the table against the same
// object built directly (GenerateToken alone is module-token/HS256).
void PartModuleClaims(benchmark::State& state)
{
    // Fetched before the loop so that the conversion of the claims is not timed. The first pass
    // calls DeleteClaim on a generator without claims, so this relies on that returning JWT_OK
    // too. No key is needed, as no token is made.
    const HostClaims& claims = Claims();
    Generator generator;
    for (auto _ : state) {
        if (generator.g == nullptr || generator.g->DeleteClaim(nullptr) != JWT_OK || !SetClaims(generator.g, claims)) {
            state.SkipWithError("a table call failed");
            break;
        }
    }
}

// The parts of module-fresh/HS256: a generator made and destroyed with
// nothing set, with the key and algorithm alone, and with the 12 claims
// alone. What the whole fresh loop costs beyond the last two, plus the
// first, is its token (the keyed MAC context made on first use included).
enum class FreshPart { Empty, Keyed, Claims };

void PartModuleFresh(benchmark::State& state, FreshPart part)
{
    const HostClaims& claims = Claims();
    const HostKey key(kAlgorithms[0]);
    const JWT::CreateJWTGeneratorFn factory = Factory();
    for (auto _ : state) {
        Generator generator(factory);  // not const: DoNotOptimize takes its pointer by reference
        bool ok = generator.g != nullptr;
        if (ok && part == FreshPart::Keyed)
            ok = Key(generator.g, key, kAlgorithms[0]);
        if (ok && part == FreshPart::Claims)
            ok = SetClaims(generator.g, claims);
        benchmark::DoNotOptimize(generator.g);
        if (!ok) {
            state.SkipWithError("a table call failed");
            break;
        }
    }
}

void PartFloorClaims(benchmark::State& state)
{
    // The release is part of the pass, just as PartModuleClaims pays for clearing the claims of
    // the pass before.
    for (auto _ : state) {
        json_t* claims = FloorClaims();
        benchmark::DoNotOptimize(claims);
        json_decref(claims);
    }
}

void PartFloorDump(benchmark::State& state)
{
    // Built once and only read by the dump, so the loop measures sorting and writing the JSON
    // text, including the allocation and release of that text.
    json_t* claims = FloorClaims();
    for (auto _ : state) {
        char* payload = json_dumps(claims, JSON_SORT_KEYS | JSON_COMPACT);
        benchmark::DoNotOptimize(payload);
        free(payload);
    }
    json_decref(claims);
}

// ---- claim sets real tokens carry --------------------------------------------

// Which table call sets a claim: a host writes the call for each claim it
// sets, and makes no choice per token.
enum class Call { Subject, Issuer, Audience, JWTId, Text, Expiration, NotBefore, IssuedAt, Integer, Boolean, Json };

Call CallFor(const SetClaim& claim)
{
    const std::string name = claim.name;
    switch (claim.kind) {
    case SetClaim::Kind::String:
        return name == "sub"   ? Call::Subject
               : name == "iss" ? Call::Issuer
               : name == "aud" ? Call::Audience
               : name == "jti" ? Call::JWTId
                               : Call::Text;
    case SetClaim::Kind::Integer:
        return name == "exp"   ? Call::Expiration
               : name == "nbf" ? Call::NotBefore
               : name == "iat" ? Call::IssuedAt
                               : Call::Integer;
    case SetClaim::Kind::Boolean:
        return Call::Boolean;
    case SetClaim::Kind::Json:
        break;
    }
    return Call::Json;
}

// A claim set as a host holds it: its texts made once, each JSON value as
// the one-member object AddClaim takes, and the call that sets each claim.
struct HostSet {
    struct Entry {
        Call call;
        int32_t number;
        HostString name;
        HostString value;
    };
    std::vector<Entry> entries;

    explicit HostSet(const ClaimSet& set)
    {
        for (const SetClaim& claim : set.claims) {
            const std::string value = claim.kind == SetClaim::Kind::Json
                                          ? "{\"" + std::string(claim.name) + "\":" + claim.text + "}"
                                          : std::string(claim.text);
            entries.push_back({CallFor(claim), claim.number, H(claim.name), H(value)});
        }
    }
};

// The registered claims through their setters, the rest through AddClaim.
int32_t SetOne(IJWTGenerator* g, const HostSet::Entry& e)
{
    const HostChar* value = e.value.c_str();
    switch (e.call) {
    case Call::Subject:
        return g->SetSubject(value);
    case Call::Issuer:
        return g->SetIssuer(value);
    case Call::Audience:
        return g->SetAudience(value);
    case Call::JWTId:
        return g->SetJWTId(value);
    case Call::Text:
        return g->AddClaim(e.name.c_str(), value);
    case Call::Expiration:
        return g->SetExpiration(e.number);
    case Call::NotBefore:
        return g->SetNotBefore(e.number);
    case Call::IssuedAt:
        return g->SetIssuedAt(e.number);
    case Call::Integer:
        return g->AddClaim(e.name.c_str(), e.number);
    case Call::Boolean:
        return g->AddClaim(e.name.c_str(), e.number != 0 ? Boolean::True : Boolean::False);
    case Call::Json:
        break;
    }
    return g->AddClaim(value);
}

bool SetAll(IJWTGenerator* g, const HostSet& set)
{
    for (const HostSet::Entry& e : set.entries)
        if (SetOne(g, e) != JWT_OK)
            return false;
    return true;
}

bool SetLibjwtSet(jwt_t* token, const ClaimSet& set)
{
    for (const SetClaim& claim : set.claims) {
        int result = 0;
        switch (claim.kind) {
        case SetClaim::Kind::String:
            result = jwt_add_grant(token, claim.name, claim.text);
            break;
        case SetClaim::Kind::Integer:
            result = jwt_add_grant_int(token, claim.name, claim.number);
            break;
        case SetClaim::Kind::Boolean:
            result = jwt_add_grant_bool(token, claim.name, claim.number);
            break;
        case SetClaim::Kind::Json:
            result = jwt_add_grants_json(token, ("{\"" + std::string(claim.name) + "\":" + claim.text + "}").c_str());
            break;
        }
        if (result != 0)
            return false;
    }
    return true;
}

// One generator, keyed once; per token all claims again and the token.
void ModuleSetLoop(benchmark::State& state, const ClaimSet* set, const Algorithm& algorithm)
{
    const HostSet claims(*set);
    KeptGeneratorTokens(state, algorithm, set, [&claims](IJWTGenerator* g) { return SetAll(g, claims); });
}

void ModuleSetFresh(benchmark::State& state, const ClaimSet* set, const Algorithm& algorithm)
{
    const HostSet claims(*set);
    FreshGeneratorTokens(state, algorithm, set, [&claims](IJWTGenerator* g) { return SetAll(g, claims); });
}

void LibjwtSetLoop(benchmark::State& state, const ClaimSet* set, const Algorithm& algorithm)
{
    LibjwtKeptTokens(state, algorithm, set, [set](jwt_t* token) { return SetLibjwtSet(token, *set); });
}

void LibjwtSetFresh(benchmark::State& state, const ClaimSet* set, const Algorithm& algorithm)
{
    LibjwtFreshTokens(state, algorithm, set, [set](jwt_t* token) { return SetLibjwtSet(token, *set); });
}

// AddClaim of {"email": a 30-byte string} beside count claims already set:
// what it costs must not grow with them.
void ModuleAddJson(benchmark::State& state, size_t count)
{
    Generator generator;
    char name[32];
    for (size_t i = 0; generator.g != nullptr && i < count; ++i) {
        snprintf(name, sizeof name, "c%06zu", i);
        if (generator.g->AddClaim(H(name).c_str(), H("a.value.of.some.length").c_str()) != JWT_OK) {
            state.SkipWithError("the module refused a claim");
            return;
        }
    }
    const HostString text = H(R"({"email":"alice.the.administrator@ex.com"})");
    for (auto _ : state) {
        if (generator.g == nullptr || generator.g->AddClaim(text.c_str()) != JWT_OK) {
            state.SkipWithError("AddClaim failed");
            break;
        }
    }
}

void RegisterAll()
{
    using benchmark::RegisterBenchmark;
    for (const Algorithm& a : kAlgorithms) {
        const std::string name = a.name;
        RegisterBenchmark(("module/" + name).c_str(), ModuleLoop, a);
        RegisterBenchmark(("libjwt/" + name).c_str(), LibjwtLoop, a);
        RegisterBenchmark(("floor/" + name).c_str(), FloorLoop, a);
        RegisterBenchmark(("module-token/" + name).c_str(), ModuleToken, a);
        RegisterBenchmark(("floor-prebuilt/" + name).c_str(), FloorPrebuilt, a);
        RegisterBenchmark(("module-fresh/" + name).c_str(), ModuleFresh, a);
        RegisterBenchmark(("libjwt-fresh/" + name).c_str(), LibjwtFresh, a);
        for (const Peer& peer : BuiltPeers()) {
            RegisterBenchmark((std::string(peer.name) + "/" + name).c_str(), PeerLoop, peer, a, nullptr);
            RegisterBenchmark((std::string(peer.name) + "-fresh/" + name).c_str(), PeerFresh, peer, a, nullptr);
        }
    }
    for (const std::string& missing : MissingPeers())
        fprintf(stderr, "jwtgen-bench: %s is not installed; its benchmarks are left out\n", missing.c_str());
    for (const size_t bytes : {size_t{1} << 10, size_t{64} << 10, size_t{1} << 20}) {
        RegisterBenchmark(("module/HS256/payload:" + std::to_string(bytes)).c_str(), ModulePayload, bytes);
        RegisterBenchmark(("floor-prebuilt/HS256/payload:" + std::to_string(bytes)).c_str(), FloorPrebuiltPayload,
                          bytes);
    }
    for (const size_t count : {size_t{10}, size_t{1000}, size_t{100000}})
        RegisterBenchmark(("module/GetClaim/claims:" + std::to_string(count)).c_str(), ModuleGetClaim, count);
    RegisterBenchmark("parts/module-claims/HS256", PartModuleClaims);
    RegisterBenchmark("parts/module-fresh-empty", PartModuleFresh, FreshPart::Empty);
    RegisterBenchmark("parts/module-fresh-keyed/HS256", PartModuleFresh, FreshPart::Keyed);
    RegisterBenchmark("parts/module-fresh-claims", PartModuleFresh, FreshPart::Claims);
    RegisterBenchmark("parts/floor-claims", PartFloorClaims);
    RegisterBenchmark("parts/floor-dump", PartFloorDump);
    for (const ClaimSet& set : RealisticSets()) {
        for (const Algorithm& a : kAlgorithms) {
            const std::string tail = std::string("/") + a.name;
            const std::string head = std::string(set.name) + "/";
            RegisterBenchmark((head + "module" + tail).c_str(), ModuleSetLoop, &set, a);
            RegisterBenchmark((head + "module-fresh" + tail).c_str(), ModuleSetFresh, &set, a);
            RegisterBenchmark((head + "libjwt" + tail).c_str(), LibjwtSetLoop, &set, a);
            RegisterBenchmark((head + "libjwt-fresh" + tail).c_str(), LibjwtSetFresh, &set, a);
            for (const Peer& peer : BuiltPeers()) {
                RegisterBenchmark((head + peer.name + tail).c_str(), PeerLoop, peer, a, &set);
                RegisterBenchmark((head + peer.name + "-fresh" + tail).c_str(), PeerFresh, peer, a, &set);
            }
        }
    }
    for (const size_t count : {size_t{0}, size_t{10}, size_t{100}, size_t{1000}})
        RegisterBenchmark(("module/AddClaim-json/claims:" + std::to_string(count)).c_str(), ModuleAddJson, count);
}

} // namespace
} // namespace jwtgen_bench

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argc and argv, so it has to come before the test for
    // unrecognised arguments. What is left over then is a mistyped flag or a stray argument, and
    // the program ends without measuring.
    benchmark::Initialize(&argc, argv);
    // What the numbers were measured against, for the report.
    benchmark::AddCustomContext("openssl", OpenSSL_version(OPENSSL_VERSION));
    // The OpenSSL and Jansson versions are asked of the libraries loaded at run time, while the
    // libjwt version is a constant set when the benchmark is built. The context is added before
    // the run because the report prints it ahead of the results.
    benchmark::AddCustomContext("jansson", jansson_version_str());
    benchmark::AddCustomContext("libjwt", JWTGEN_BENCH_LIBJWT_VERSION);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Must come before the run, which goes through the benchmarks registered by then and applies
    // any filter given on the command line.
    jwtgen_bench::RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
