// What the headers promise about threads, through the loaded module: many
// threads at once, each driving generators of its own, and one generator
// handed from thread to thread with every call made under the host's lock.
// Each thread records its tokens and the claims it gave; the main thread
// checks every token afterwards with OpenSSL (the payload byte for byte, the
// signature with the public key or the recomputed HMAC), so that a token
// that took another thread's claims, key or algorithm is found.
#include <stddef.h>
#include <stdint.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "support/run_together.h"
#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

enum class Family { Hmac, Rsa, Ecdsa };

struct Algorithm {
    int32_t code;
    const char* name;
    Family family;
    const EVP_MD* (*digest)();
    const char* privateKey;  // file under tests/keys; null for HMAC, whose key is the thread's own secret
    const char* publicKey;
};

const Algorithm kAlgorithms[] = {
    {JWT::JWT_ALGORITHM_HS256, "HS256", Family::Hmac, EVP_sha256, nullptr, nullptr},
    {JWT::JWT_ALGORITHM_RS256, "RS256", Family::Rsa, EVP_sha256, "rsa2048_pkcs8.pem", "rsa2048_public.pem"},
    {JWT::JWT_ALGORITHM_ES256, "ES256", Family::Ecdsa, EVP_sha256, "ec_p256_pkcs8.pem", "ec_p256_public.pem"},
    {JWT::JWT_ALGORITHM_HS512, "HS512", Family::Hmac, EVP_sha512, nullptr, nullptr},
    {JWT::JWT_ALGORITHM_ES384, "ES384", Family::Ecdsa, EVP_sha384, "ec_p384_traditional.pem", "ec_p384_public.pem"},
};
constexpr size_t kAlgorithmCount = sizeof kAlgorithms / sizeof kAlgorithms[0];

// The key texts, read before any thread starts.
struct Keys {
    std::vector<std::string> privatePem;
    std::vector<std::string> publicPem;

    Keys()
    {
        for (const Algorithm& algorithm : kAlgorithms) {
            privatePem.push_back(algorithm.privateKey != nullptr ? ReadTestKey(algorithm.privateKey) : "");
            publicPem.push_back(algorithm.publicKey != nullptr ? ReadTestKey(algorithm.publicKey) : "");
        }
    }
};

// One token as a thread made it, with what it asked for.
struct Made {
    size_t algorithm = 0;
    std::string secret;   // the HMAC key, for HMAC
    std::string payload;  // the claims the thread set, as the payload must hold them
    int32_t status = 0;   // the first status that was not JWT_OK, or JWT_OK
    std::string token;
};

// Sets the claims, key and algorithm of one token on generator and makes
// it; the token is copied before the call returns.
Made MakeToken(IJWTGenerator* generator, const Keys& keys, size_t algorithm, const std::string& subject,
               int32_t serial)
{
    Made made;
    made.algorithm = algorithm;
    const Algorithm& row = kAlgorithms[algorithm];
    made.secret = row.family == Family::Hmac ? "secret of " + subject : std::string();
    made.payload = "{\"n\":" + std::to_string(serial) + ",\"sub\":\"" + subject + "\"}";
    const std::string& keyText = row.family == Family::Hmac ? made.secret : keys.privatePem[algorithm];

    const HostChar* token = nullptr;
    // In order (a braced list is evaluated left to right): the last
    // token's claims go first, since a setter does not replace them.
    const int32_t steps[] = {
        generator->DeleteClaim(H("sub").c_str()),
        generator->DeleteClaim(H("n").c_str()),
        generator->SetSubject(H(subject).c_str()),
        generator->AddClaim(H("n").c_str(), serial),
        generator->SetKey(H(keyText).c_str()),
        generator->SetAlgorithm(row.code),
        generator->GenerateToken(&token, true),
    };
    made.status = JWT_OK;
    for (int32_t status : steps) {
        if (status != JWT_OK) {
            made.status = status;
            return made;
        }
    }
    made.token = U8(token);
    return made;
}

// Empty when the token carries exactly the claims asked for under the
// algorithm asked for, signed so that OpenSSL accepts it; else what is wrong.
std::string Check(const Made& made, const Keys& keys)
{
    if (made.status != JWT_OK)
        return "status " + std::to_string(made.status);
    const Algorithm& row = kAlgorithms[made.algorithm];
    TokenParts parts;
    std::string payload;
    std::string signature;
    if (!SplitToken(made.token, &parts) || !Base64UrlDecode(parts.payload, &payload) ||
        !Base64UrlDecode(parts.signature, &signature))
        return "not a token: " + made.token;
    if (parts.header != Base64UrlEncode(std::string("{\"typ\":\"JWT\",\"alg\":\"") + row.name + "\"}"))
        return "another header: " + parts.header;
    if (payload != made.payload)
        return "another payload: " + payload + " for " + made.payload;
    bool verified = false;
    switch (row.family) {
    case Family::Hmac:
        verified = signature == HmacOf(row.digest(), made.secret, parts.signingInput);
        break;
    case Family::Rsa:
        verified = VerifyWithPublicKey(keys.publicPem[made.algorithm], row.digest(), parts.signingInput, signature);
        break;
    case Family::Ecdsa:
        verified =
            VerifyEcdsaRawSignature(keys.publicPem[made.algorithm], row.digest(), parts.signingInput, signature);
        break;
    }
    return verified ? std::string() : std::string("signature refused under ") + row.name;
}

// Distinct generators on distinct threads share nothing: each thread keeps
// two generators, switches their algorithms and keys round by round, and
// every token holds its own thread's claims under its own key.
TEST(ThreadUse, ThreadsDrivingTheirOwnGeneratorsAtOnceStayApart)
{
    const Keys keys;
    constexpr size_t kThreads = 16;
    constexpr size_t kGeneratorsPerThread = 2;
    constexpr int32_t kRounds = 15;
    std::vector<std::vector<Made>> made(kThreads);
    RunTogether(kThreads, [&](size_t thread) {
        GeneratorPtr generators[kGeneratorsPerThread] = {NewGenerator(), NewGenerator()};
        for (int32_t round = 0; round < kRounds; ++round) {
            for (size_t g = 0; g < kGeneratorsPerThread; ++g) {
                const size_t algorithm = (thread + g + static_cast<size_t>(round)) % kAlgorithmCount;
                const std::string subject =
                    "t" + std::to_string(thread) + "g" + std::to_string(g) + "r" + std::to_string(round);
                if (generators[g] == nullptr) {
                    made[thread].push_back(Made{});
                    continue;
                }
                made[thread].push_back(MakeToken(generators[g].get(), keys, algorithm, subject, round));
            }
        }
    });
    for (size_t thread = 0; thread < kThreads; ++thread) {
        ASSERT_EQ(made[thread].size(), kGeneratorsPerThread * kRounds);
        for (const Made& token : made[thread])
            EXPECT_EQ(Check(token, keys), "") << "thread " << thread;
    }
}

// One generator may move between threads when the host serialises its
// calls: created on this thread, used by many threads in turn under one
// lock, each copying its token before letting go, and destroyed on the last
// thread that used it.
TEST(ThreadUse, OneGeneratorHandedBetweenThreadsUnderTheHostsLock)
{
    const Keys keys;
    constexpr size_t kThreads = 12;
    constexpr int32_t kTurns = 20;
    std::mutex lock;
    GeneratorPtr shared = NewGenerator();
    ASSERT_NE(shared, nullptr);
    std::vector<std::vector<Made>> made(kThreads);
    std::vector<std::thread::id> users;
    size_t turnsLeft = kThreads * kTurns;
    RunTogether(kThreads, [&](size_t thread) {
        for (int32_t turn = 0; turn < kTurns; ++turn) {
            const std::lock_guard<std::mutex> held(lock);
            const size_t algorithm = (thread * 3 + static_cast<size_t>(turn)) % kAlgorithmCount;
            const std::string subject = "t" + std::to_string(thread) + "u" + std::to_string(turn);
            made[thread].push_back(MakeToken(shared.get(), keys, algorithm, subject, turn));
            if (users.empty() || users.back() != std::this_thread::get_id())
                users.push_back(std::this_thread::get_id());
            if (--turnsLeft == 0)
                shared.reset();
        }
    });
    EXPECT_EQ(shared, nullptr);
    // Every thread took its turns, so the generator went through each.
    EXPECT_GE(users.size(), kThreads);
    for (size_t thread = 0; thread < kThreads; ++thread) {
        ASSERT_EQ(made[thread].size(), static_cast<size_t>(kTurns));
        for (const Made& token : made[thread])
            EXPECT_EQ(Check(token, keys), "") << "thread " << thread;
    }
}

} // namespace
} // namespace jwtgen_test
