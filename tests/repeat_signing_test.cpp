// One generator signing token after token: the signer keeps a prepared
// DigestSign context and copies it for each signature, and how OpenSSL copies
// a context into one that already held the same digest differs between its
// releases (3.5 once crashed here on the second RS or ES token). Every token
// of a run is checked with OpenSSL in the test, also after the key or the
// algorithm changed between tokens.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testutil.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

enum class Family { Rsa, Ecdsa };

// What one stretch of a run signs with.
struct Step {
    const char* privateKey;  // under tests/keys
    const char* publicKey;
    int32_t algorithm;
    const EVP_MD* (*digest)();
    Family family;
    size_t signatureBytes;
};

const Step kRs256{"rsa2048_traditional.pem", "rsa2048_public.pem", 4, EVP_sha256, Family::Rsa, 256};
const Step kRs384{"rsa2048_traditional.pem", "rsa2048_public.pem", 5, EVP_sha384, Family::Rsa, 256};
const Step kRs512{"rsa2048_traditional.pem", "rsa2048_public.pem", 6, EVP_sha512, Family::Rsa, 256};
const Step kRs256With4096{"rsa4096_pkcs8.pem", "rsa4096_public.pem", 4, EVP_sha256, Family::Rsa, 512};
const Step kEs256{"ec_p256_traditional.pem", "ec_p256_public.pem", 7, EVP_sha256, Family::Ecdsa, 64};
const Step kEs384{"ec_p384_traditional.pem", "ec_p384_public.pem", 8, EVP_sha384, Family::Ecdsa, 96};
const Step kEs512{"ec_p521_traditional.pem", "ec_p521_public.pem", 9, EVP_sha512, Family::Ecdsa, 132};
const Step kEs256Pkcs8{"ec_p256_pkcs8.pem", "ec_p256_public.pem", 7, EVP_sha256, Family::Ecdsa, 64};
const Step kEs384Pkcs8{"ec_p384_pkcs8.pem", "ec_p384_public.pem", 8, EVP_sha384, Family::Ecdsa, 96};

struct Run {
    const char* name;
    std::vector<Step> steps;
};

constexpr int kTokensPerStep = 4;

void ExpectSignedBy(const std::string& token, const Step& step)
{
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts)) << token;
    std::string signature;
    ASSERT_TRUE(Base64UrlDecode(parts.signature, &signature)) << parts.signature;
    EXPECT_EQ(signature.size(), step.signatureBytes);
    const std::string publicPem = ReadTestKey(step.publicKey);
    if (step.family == Family::Rsa) {
        EXPECT_EQ(signature, RsaSignatureOf(ReadTestKey(step.privateKey), step.digest(), parts.signingInput));
        EXPECT_TRUE(VerifyWithPublicKey(publicPem, step.digest(), parts.signingInput, signature));
    } else {
        EXPECT_TRUE(VerifyEcdsaRawSignature(publicPem, step.digest(), parts.signingInput, signature));
    }
}

class RepeatSigning : public testing::TestWithParam<Run> {};

// Each step sets what changed since the one before (the key, the algorithm
// or both), then signs several tokens, a claim changing between them so that
// no two signing inputs are alike (the JSON form replaces a present claim).
TEST_P(RepeatSigning, EveryTokenInARowVerifies)
{
    GeneratorPtr generator = NewGenerator();
    ASSERT_EQ(generator->SetSubject(H("alice").c_str()), JWT_OK);
    const Step* previous = nullptr;
    int sequence = 0;
    for (size_t s = 0; s < GetParam().steps.size(); ++s) {
        const Step& step = GetParam().steps[s];
        SCOPED_TRACE("step " + std::to_string(s) + ": " + step.privateKey + ", algorithm " +
                     std::to_string(step.algorithm));
        // SetKey only stores the text; SetAlgorithm loads it into the signer.
        const bool keyChanges = previous == nullptr || std::string(previous->privateKey) != step.privateKey;
        if (keyChanges) {
            ASSERT_EQ(generator->SetKey(H(ReadTestKey(step.privateKey)).c_str()), JWT_OK);
        }
        if (keyChanges || previous->algorithm != step.algorithm) {
            ASSERT_EQ(generator->SetAlgorithm(step.algorithm), JWT_OK);
        }
        for (int t = 0; t < kTokensPerStep; ++t) {
            SCOPED_TRACE("token " + std::to_string(t));
            const std::string claim = "{\"seq\":" + std::to_string(sequence++) + "}";
            ASSERT_EQ(generator->AddClaim(H(claim).c_str()), JWT_OK);
            ExpectSignedBy(ExpectEncoded(generator.get()), step);
        }
        previous = &step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OneGenerator, RepeatSigning,
    testing::Values(Run{"RS256", {kRs256}}, Run{"RS384", {kRs384}}, Run{"RS512", {kRs512}},
                    Run{"ES256", {kEs256}}, Run{"ES384", {kEs384}}, Run{"ES512", {kEs512}},
                    Run{"RsaKeyChange", {kRs256, kRs256With4096, kRs256}},
                    Run{"EcKeyChange", {kEs256, kEs256Pkcs8, kEs384Pkcs8, kEs256}},
                    Run{"RsaAlgorithmChange", {kRs256, kRs512, kRs384, kRs256}},
                    Run{"EcAlgorithmChange", {kEs256, kEs384, kEs512, kEs256}},
                    Run{"RsaToEcAndBack", {kRs256, kEs384, kRs512, kEs256}}),
    [](const testing::TestParamInfo<Run>& run) { return std::string(run.param.name); });

} // namespace
} // namespace jwtgen_test
