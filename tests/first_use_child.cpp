// One process of the first-use test: OpenSSL is cold when it starts, and
// many threads, released together, each make their first generator and
// their first RS or ES signature at the same moment. Afterwards every token
// is checked with OpenSSL here, and a new generator on the main thread must
// still sign with every key.
//
// Nothing touches OpenSSL before the threads are released: the key files
// are read as plain text and the module is only loaded. The program prints
// one line, "ok" or what went wrong, and exits 0 only when all is well, so
// that first_use_test can run it as often as it needs fresh processes.
#include <stdio.h>
#include <stdlib.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include <openssl/evp.h>

#include "support/module.h"
#include "support/run_together.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

struct KeyCase {
    int32_t algorithm;
    const char* privateFile;
    const char* publicFile;
};

// Both PEM forms of each key type, so that every reading path is raced.
const KeyCase kKeys[] = {
    {JWT::JWT_ALGORITHM_RS256, "rsa2048_pkcs8.pem", "rsa2048_public.pem"},
    {JWT::JWT_ALGORITHM_ES256, "ec_p256_traditional.pem", "ec_p256_public.pem"},
    {JWT::JWT_ALGORITHM_ES384, "ec_p384_pkcs8.pem", "ec_p384_public.pem"},
    {JWT::JWT_ALGORITHM_ES512, "ec_p521_traditional.pem", "ec_p521_public.pem"},
    {JWT::JWT_ALGORITHM_RS256, "rsa2048_traditional.pem", "rsa2048_public.pem"},
    {JWT::JWT_ALGORITHM_ES256, "ec_p256_pkcs8.pem", "ec_p256_public.pem"},
    {JWT::JWT_ALGORITHM_ES384, "ec_p384_traditional.pem", "ec_p384_public.pem"},
    {JWT::JWT_ALGORITHM_ES512, "ec_p521_pkcs8.pem", "ec_p521_public.pem"},
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

struct LoadedKey {
    const KeyCase* key;
    HostString privateText;
    std::string publicPem;
};

struct Signing {
    int32_t status = 0;
    std::string token;
};

// One generator, one signature with the subject given.
Signing SignOnce(const LoadedKey& key, const std::string& subject)
{
    Signing signing;
    GeneratorPtr generator = NewGenerator();
    if (generator == nullptr) {
        signing.status = -1000;
        return signing;
    }
    const HostChar* token = nullptr;
    int32_t status = generator->SetSubject(H(subject).c_str());
    if (status == JWT::JWT_OK)
        status = generator->SetKey(key.privateText.c_str());
    if (status == JWT::JWT_OK)
        status = generator->SetAlgorithm(key.key->algorithm);
    if (status == JWT::JWT_OK)
        status = generator->GenerateToken(&token, true);
    signing.status = status;
    if (status == JWT::JWT_OK)
        signing.token = U8(token);
    return signing;
}

const EVP_MD* DigestOf(int32_t algorithm)
{
    switch (algorithm) {
    case JWT::JWT_ALGORITHM_RS256:
    case JWT::JWT_ALGORITHM_ES256:
        return EVP_sha256();
    case JWT::JWT_ALGORITHM_ES384:
        return EVP_sha384();
    default:
        return EVP_sha512();
    }
}

// Empty when the token carries the subject and a signature that OpenSSL
// accepts with the public key; else what is wrong with it.
std::string CheckToken(const LoadedKey& key, const std::string& subject, const Signing& signing)
{
    if (signing.status != JWT::JWT_OK)
        return "status " + std::to_string(signing.status);
    TokenParts parts;
    std::string payload;
    std::string signature;
    if (!SplitToken(signing.token, &parts) || !Base64UrlDecode(parts.payload, &payload) ||
        !Base64UrlDecode(parts.signature, &signature))
        return "not a token";
    if (payload != "{\"sub\":\"" + subject + "\"}")
        return "another payload: " + payload;
    const bool rsa = key.key->algorithm == JWT::JWT_ALGORITHM_RS256;
    const EVP_MD* digest = DigestOf(key.key->algorithm);
    const bool verified = rsa ? VerifyWithPublicKey(key.publicPem, digest, parts.signingInput, signature)
                              : VerifyEcdsaRawSignature(key.publicPem, digest, parts.signingInput, signature);
    return verified ? std::string() : "signature refused";
}

int Run(size_t threadCount)
{
    std::vector<LoadedKey> keys;
    for (const KeyCase& key : kKeys)
        keys.push_back({&key, H(ReadTestKey(key.privateFile)), ReadTestKey(key.publicFile)});
    Module::Get();

    std::vector<Signing> results(threadCount);
    RunTogether(threadCount,
                [&](size_t i) { results[i] = SignOnce(keys[i % kKeyCount], "thread-" + std::to_string(i)); });

    size_t failedThreads = 0;
    std::string report;
    for (size_t i = 0; i < threadCount; ++i) {
        const LoadedKey& key = keys[i % kKeyCount];
        const std::string problem = CheckToken(key, "thread-" + std::to_string(i), results[i]);
        if (problem.empty())
            continue;
        ++failedThreads;
        if (report.size() < 400)
            report += std::string(" [thread ") + std::to_string(i) + " " + key.key->privateFile + ": " + problem + "]";
    }
    // Afterwards, on this thread, every key once more with a new generator.
    size_t failedAfter = 0;
    for (const LoadedKey& key : keys) {
        const std::string problem = CheckToken(key, "main", SignOnce(key, "main"));
        if (problem.empty())
            continue;
        ++failedAfter;
        if (report.size() < 800)
            report += std::string(" [afterwards ") + key.key->privateFile + ": " + problem + "]";
    }

    if (failedThreads == 0 && failedAfter == 0) {
        printf("ok\n");
        return 0;
    }
    printf("failed threads %zu of %zu, afterwards %zu of %zu:%s\n", failedThreads, threadCount, failedAfter,
           keys.size(), report.c_str());
    return 1;
}

} // namespace
} // namespace jwtgen_test

int main(int argc, char** argv)
{
    // A process that hangs ends itself, so the test sees a failure and not
    // a stall (under Wine the test's own time limit does that).
#if !defined(_WIN32)
    alarm(120);
#endif
    const long threads = argc > 1 ? strtol(argv[1], nullptr, 10) : 32;
    if (threads <= 0 || threads > 1024) {
        fprintf(stderr, "usage: %s [threads]\n", argv[0]);
        return 2;
    }
    const int status = jwtgen_test::Run(static_cast<size_t>(threads));
    fflush(stdout);
    return status;
}
