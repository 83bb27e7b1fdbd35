// One HMAC secret, the same bytes, in jwtgen and jwtgen verify, from
// --secret, --secret-env and --key-file alike: what signing takes it signs
// with unchanged (checked with OpenSSL's HMAC), what the module would
// change on the way signing refuses, and verify takes any bytes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "run_command.h"
#include "support/verify.h"

namespace {

namespace fs = std::filesystem;
using namespace jwtgen_test;

const char kVariable[] = "JWTGEN_TEST_SECRET_BYTES";

CommandResult Jwtgen(std::vector<std::string> args)
{
    args.insert(args.begin(), JWTGEN_COMMAND);
    return RunCommand(args);
}

// The run's own directory, removed when it ends.
struct RunDirectory {
    fs::path path = fs::temp_directory_path() / ("jwtgen-secret-" + std::to_string(getpid()));
    RunDirectory() { fs::create_directories(path); }
    ~RunDirectory() { fs::remove_all(path); }
};

enum class Source { Argument, Environment, File };

// The options that give secret from source; a file gets a line end, which
// the command drops. The variable is set here, for the child to inherit.
std::vector<std::string> KeyOptions(Source source, const std::string& secret)
{
    static const RunDirectory dir;
    switch (source) {
    case Source::Argument:
        return {"--secret", secret};
    case Source::Environment:
        setenv(kVariable, secret.c_str(), 1);
        return {"--secret-env", kVariable};
    case Source::File:
        break;
    }
    const std::string path = (dir.path / "secret").string();
    std::ofstream(path, std::ios::binary) << secret << "\n";
    return {"--key-file", path};
}

const char* Name(Source source)
{
    return source == Source::Argument ? "--secret" : source == Source::Environment ? "--secret-env" : "--key-file";
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// An HS256 token over secret's bytes, made with OpenSSL here.
std::string TokenUnder(const std::string& secret)
{
    const std::string input = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64UrlEncode(R"({"sub":"a"})");
    return input + "." + Base64UrlEncode(HmacOf(EVP_sha256(), secret, input));
}

constexpr Source kSources[] = {Source::Argument, Source::Environment, Source::File};

TEST(JwtgenSecrets, SignAndVerifyUseTheSameBytesFromEverySource)
{
    for (const std::string secret : {"s", "cl\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC key", "K\xC3\xB6ln\t\xF0\x9F\x94\x91"}) {
        for (const Source signing : kSources) {
            SCOPED_TRACE(std::string(Name(signing)) + " " + secret);
            const CommandResult signed_ = Jwtgen(With({"--sub", "a", "--no-iat"}, KeyOptions(signing, secret)));
            ASSERT_EQ(signed_.exitCode, 0) << signed_.err;
            const std::string token = signed_.out.substr(0, signed_.out.find('\n'));
            TokenParts parts;
            ASSERT_TRUE(SplitToken(token, &parts));
            EXPECT_EQ(parts.signature, Base64UrlEncode(HmacOf(EVP_sha256(), secret, parts.signingInput)));
            for (const Source verifying : kSources) {
                SCOPED_TRACE(std::string("verify ") + Name(verifying));
                const CommandResult run = Jwtgen(With({"verify", "--alg", "HS256", "-q", token},
                    KeyOptions(verifying, secret)));
                EXPECT_EQ(run.exitCode, 0) << run.err;
            }
        }
    }
    unsetenv(kVariable);
}

// Refused with exit 2 and the reason before the module sees them, from
// every source: the module would sign with other bytes, or none.
TEST(JwtgenSecrets, SigningRefusesWhatTheModuleWouldChange)
{
    const struct {
        std::string secret;
        std::string reason;
    } cases[] = {
        {"\xEF\xBB\xBFsecret", "it begins with a byte-order mark"},
        {"\xEF\xBF\xBEsecret", "it begins with a byte-order mark"},
        {"\xEF\xBB\xBF", "it begins with a byte-order mark"},
        {"caf\xE9", "UTF-8"},  // "not valid UTF-8", "not UTF-8 text"
        {"\xFF\xFE", "UTF-8"},
    };
    for (const auto& c : cases) {
        for (const Source source : kSources) {
            SCOPED_TRACE(std::string(Name(source)) + " " + Base64UrlEncode(c.secret));
            const CommandResult run = Jwtgen(With({"--sub", "a"}, KeyOptions(source, c.secret)));
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        }
    }
    unsetenv(kVariable);
    // A claim is held to the same: the module would drop the mark of it too.
    for (const std::vector<std::string>& claim : {std::vector<std::string>{"--sub", "\xEF\xBB\xBF" "alice"},
             {"-P", "\xEF\xBB\xBFrole=x"}, {"-P", "role=\xEF\xBF\xBEx"}, {"--json", "\xEF\xBB\xBF{}"}}) {
        const CommandResult run = Jwtgen(With({"--secret", "s"}, claim));
        EXPECT_EQ(run.exitCode, 2) << claim[1];
        EXPECT_NE(run.err.find("byte-order mark"), std::string::npos) << run.err;
    }
}

// What the module drops of a PEM key, a byte-order mark an editor left,
// changes no key: such a key signs, as it always did.
TEST(JwtgenSecrets, APemKeyMayBeginWithAByteOrderMark)
{
    static const RunDirectory dir;
    const std::string path = (dir.path / "marked.pem").string();
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << ReadTestKey("rsa2048_pkcs8.pem");
    const CommandResult run = Jwtgen({"--alg", "RS256", "--key-file", path, "--sub", "a"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TokenParts parts;
    ASSERT_TRUE(SplitToken(run.out.substr(0, run.out.find('\n')), &parts));
    std::string signature;
    ASSERT_TRUE(Base64UrlDecode(parts.signature, &signature));
    EXPECT_TRUE(VerifyWithPublicKey(ReadTestKey("rsa2048_public.pem"), EVP_sha256(), parts.signingInput, signature));
}

// Any bytes key an HMAC, so verify takes them from every source: a byte-
// order mark, bytes that are not UTF-8, and in a file a NUL.
TEST(JwtgenSecrets, VerifyTakesAnyBytes)
{
    for (const std::string& secret : {std::string("\xEF\xBB\xBFsecret"), std::string("\xFF\xFE\x80 binary"),
             std::string("a\0b", 3)}) {
        const std::string token = TokenUnder(secret);
        for (const Source source : kSources) {
            if (source != Source::File && secret.find('\0') != std::string::npos)
                continue;  // no argument or variable holds a NUL
            SCOPED_TRACE(std::string(Name(source)) + " " + Base64UrlEncode(secret));
            const std::vector<std::string> verify{"verify", "--alg", "HS256", "-q"};
            const CommandResult right = Jwtgen(With(With(verify, KeyOptions(source, secret)), {token}));
            EXPECT_EQ(right.exitCode, 0) << right.err;
            // The bytes, not a reading of them: one fewer is another key.
            const CommandResult wrong = Jwtgen(With(With(verify, KeyOptions(source, secret.substr(1))), {token}));
            EXPECT_EQ(wrong.exitCode, 5) << wrong.err;
        }
    }
    unsetenv(kVariable);
}

// A DER key is binary too, but never an HMAC secret: MACing with a public
// key's bytes is the algorithm-confusion forgery.
TEST(JwtgenSecrets, VerifyNeverTakesADerKeyAsASecret)
{
    static const RunDirectory dir;
    const std::string der = (dir.path / "public.der").string();
    const CommandResult made = RunCommand({"/usr/bin/openssl", "pkey", "-pubin", "-in",
        std::string(JWTGEN_TEST_KEYS) + "/rsa2048_public.pem", "-outform", "DER", "-out", der});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::ifstream file(der, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* alg : {"HS256", "RS256"}) {
        const CommandResult run = Jwtgen({"verify", "--alg", alg, "--key-file", der, TokenUnder(bytes)});
        EXPECT_EQ(run.exitCode, 2) << alg;
        EXPECT_NE(run.err.find("holds a DER (binary) key"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("openssl pkey -inform DER -pubin -in KEY -out KEY.pem"), std::string::npos) << run.err;
    }
}

} // namespace
