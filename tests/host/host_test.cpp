// The jwtgen command as a user runs it: the built program in the build tree,
// loading the built module, with every token checked by OpenSSL here and
// never by the module's own signer.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "jws/algorithms.h"
#include "run_command.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

namespace fs = std::filesystem;

const std::string kCommand = JWTGEN_COMMAND;
const std::string kModule = JWTGEN_MODULE;

std::string Key(const std::string& name) { return std::string(JWTGEN_TEST_KEYS) + "/" + name; }

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void WriteFile(const fs::path& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary);
    file << contents;
}

CommandResult Jwtgen(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{kCommand};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

// For SCOPED_TRACE: the command line as typed.
std::string Line(const std::vector<std::string>& args)
{
    std::string line = "jwtgen";
    for (const std::string& arg : args)
        line += " " + arg;
    return line;
}

// A directory of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/jwtgen-host-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            perror("mkdtemp");
            abort();
        }
        m_path = name;
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string File(const std::string& name, const std::string& contents) const
    {
        WriteFile(m_path / name, contents);
        return (m_path / name).string();
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Exactly one line on stderr, in the command's own voice.
::testing::AssertionResult OneMessageLine(const std::string& err)
{
    const size_t newlines = static_cast<size_t>(std::count(err.begin(), err.end(), '\n'));
    if (newlines != 1 || err.back() != '\n' || err.rfind("jwtgen: ", 0) != 0)
        return ::testing::AssertionFailure() << "not one \"jwtgen: \" line: [" << err << "]";
    return ::testing::AssertionSuccess();
}

// The token on stdout, with the newline after it and nothing else.
::testing::AssertionResult PrintedToken(const CommandResult& run, std::string* token)
{
    if (run.exitCode != 0 || !run.err.empty())
        return ::testing::AssertionFailure() << "exit " << run.exitCode << ", stderr [" << run.err << "]";
    if (run.out.empty() || run.out.back() != '\n' || run.out.find('\n') != run.out.size() - 1)
        return ::testing::AssertionFailure() << "stdout is not one line: [" << run.out << "]";
    *token = run.out.substr(0, run.out.size() - 1);
    return ::testing::AssertionSuccess();
}

// The run exits with exitCode, prints nothing, and says one line holding
// expected; the run is returned for further checks.
CommandResult ExpectFailureOf(const std::vector<std::string>& args, const std::string& expected, int exitCode)
{
    SCOPED_TRACE(Line(args));
    const CommandResult run = Jwtgen(args);
    EXPECT_EQ(run.exitCode, exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OneMessageLine(run.err));
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    return run;
}

struct Decoded {
    TokenParts parts;
    std::string header;
    std::string payload;
    std::string signature;
};

::testing::AssertionResult Decode(const std::string& token, Decoded* decoded)
{
    if (!SplitToken(token, &decoded->parts))
        return ::testing::AssertionFailure() << "not three segments: " << token;
    if (!Base64UrlDecode(decoded->parts.header, &decoded->header)
        || !Base64UrlDecode(decoded->parts.payload, &decoded->payload)
        || !Base64UrlDecode(decoded->parts.signature, &decoded->signature))
        return ::testing::AssertionFailure() << "a segment is not base64url: " << token;
    return ::testing::AssertionSuccess();
}

// The run printed a token whose ES256 signature the P-256 test key's public
// half verifies.
::testing::AssertionResult PrintedP256Token(const CommandResult& run)
{
    std::string token;
    ::testing::AssertionResult printed = PrintedToken(run, &token);
    if (!printed)
        return printed;
    Decoded decoded;
    ::testing::AssertionResult decodes = Decode(token, &decoded);
    if (!decodes)
        return decodes;
    if (!VerifyEcdsaRawSignature(ReadTestKey("ec_p256_public.pem"), EVP_sha256(), decoded.parts.signingInput,
            decoded.signature))
        return ::testing::AssertionFailure() << "the ES256 signature does not verify: " << token;
    return ::testing::AssertionSuccess();
}

// The payload of a --dump: what follows the header's closing brace.
std::string DumpPayload(const std::string& dump)
{
    const size_t dot = dump.find("}.");
    return dot == std::string::npos ? std::string() : dump.substr(dot + 2);
}

// ---------------------------------------------------------------------------

enum class Check { Unsigned, Hmac, Rsa, Ecdsa };

struct SigningCase {
    const char* alg;
    std::vector<std::string> keyArgs;
    Check check;
    const EVP_MD* (*digest)();
    const char* publicKey;  // under tests/keys
    const char* secret;     // for Hmac
};

TEST(JwtgenSigning, EveryAlgorithmGivesATokenThatVerifies)
{
    const SigningCase cases[] = {
        {"none", {}, Check::Unsigned, nullptr, "", ""},
        {"HS256", {"--secret", "demo-secret"}, Check::Hmac, EVP_sha256, "", "demo-secret"},
        {"HS384", {"--secret", "demo-secret"}, Check::Hmac, EVP_sha384, "", "demo-secret"},
        {"HS512", {"--secret", "demo-secret"}, Check::Hmac, EVP_sha512, "", "demo-secret"},
        {"RS256", {"--key-file", Key("rsa2048_traditional.pem")}, Check::Rsa, EVP_sha256, "rsa2048_public.pem", ""},
        {"RS384", {"--key-file", Key("rsa2048_pkcs8.pem")}, Check::Rsa, EVP_sha384, "rsa2048_public.pem", ""},
        {"RS512", {"--key-file", Key("rsa4096_pkcs8.pem")}, Check::Rsa, EVP_sha512, "rsa4096_public.pem", ""},
        {"ES256", {"--key-file", Key("ec_p256_traditional.pem")}, Check::Ecdsa, EVP_sha256, "ec_p256_public.pem", ""},
        {"ES384", {"--key-file", Key("ec_p384_pkcs8.pem")}, Check::Ecdsa, EVP_sha384, "ec_p384_public.pem", ""},
        {"ES512", {"--key-file", Key("ec_p521_traditional.pem")}, Check::Ecdsa, EVP_sha512, "ec_p521_public.pem", ""},
    };
    for (const SigningCase& c : cases) {
        std::vector<std::string> args{"--alg", c.alg, "--sub", "alice", "--no-iat"};
        args.insert(args.end(), c.keyArgs.begin(), c.keyArgs.end());
        SCOPED_TRACE(Line(args));
        std::string token;
        ASSERT_TRUE(PrintedToken(Jwtgen(args), &token));
        Decoded decoded;
        ASSERT_TRUE(Decode(token, &decoded));
        EXPECT_EQ(decoded.payload, R"({"sub":"alice"})");
        const std::string input = decoded.parts.signingInput;
        switch (c.check) {
        case Check::Unsigned:
            EXPECT_EQ(decoded.header, R"({"alg":"none"})");
            EXPECT_EQ(decoded.signature, "");
            break;
        case Check::Hmac:
            EXPECT_EQ(decoded.header, std::string(R"({"typ":"JWT","alg":")") + c.alg + "\"}");
            EXPECT_EQ(decoded.signature, HmacOf(c.digest(), c.secret, input));
            break;
        case Check::Rsa:
            EXPECT_EQ(decoded.header, std::string(R"({"typ":"JWT","alg":")") + c.alg + "\"}");
            EXPECT_TRUE(VerifyWithPublicKey(ReadTestKey(c.publicKey), c.digest(), input, decoded.signature));
            break;
        case Check::Ecdsa:
            EXPECT_EQ(decoded.header, std::string(R"({"typ":"JWT","alg":")") + c.alg + "\"}");
            EXPECT_TRUE(VerifyEcdsaRawSignature(ReadTestKey(c.publicKey), c.digest(), input, decoded.signature));
            break;
        }
    }
}

TEST(JwtgenSigning, AlgorithmNamesIgnoreCase)
{
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "hs256", "--secret", "s"}), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.header, R"({"typ":"JWT","alg":"HS256"})");
}

// What an HMAC secret file holds, and what the secret is.
TEST(JwtgenSigning, SecretFileDropsOneTrailingLineEndUnlessKept)
{
    struct Case {
        const char* contents;
        bool keep;
        const char* secret;
    };
    const Case cases[] = {
        {"s3cret\n", false, "s3cret"},
        {"s3cret\r\n", false, "s3cret"},
        {"s3cret", false, "s3cret"},
        {"s3cret\n\n", false, "s3cret\n"},
        {"s3cret\n", true, "s3cret\n"},
        {"s3cret\r\n", true, "s3cret\r\n"},
        {"line one\nline two\n", false, "line one\nline two"},
        {"p\xC3\xA4sswort\n", false, "p\xC3\xA4sswort"},  // UTF-8 text, UTF-8 key bytes
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("secret", c.contents);
        std::vector<std::string> args{"--alg", "HS256", "--key-file", path};
        if (c.keep)
            args.push_back("--keep-newline");
        SCOPED_TRACE(Line(args) + " with [" + c.contents + "]");
        std::string token;
        ASSERT_TRUE(PrintedToken(Jwtgen(args), &token));
        Decoded decoded;
        ASSERT_TRUE(Decode(token, &decoded));
        EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), c.secret, decoded.parts.signingInput));
    }
}

TEST(JwtgenSigning, PemKeyFileIsTakenWholeWithoutTheNewlineRule)
{
    // A PEM file whose last line has no line end, and one with an extra
    // blank line: both are the same key.
    std::string pem = ReadTestKey("ec_p256_traditional.pem");
    while (!pem.empty() && pem.back() == '\n')
        pem.pop_back();
    TempDir dir;
    for (const std::string& contents : {pem, pem + "\n\n"}) {
        const std::string path = dir.File("key.pem", contents);
        EXPECT_TRUE(PrintedP256Token(Jwtgen({"--alg", "ES256", "--key-file", path})));
    }
}

// A key of another format given as an HMAC secret is the algorithm-confusion
// mistake: refused for every way a secret comes, unless it is said to be meant.
TEST(JwtgenSigning, KeyFormatsAreNoHmacSecretUnlessSaidSo)
{
    TempDir dir;
    const std::string jwk = R"({"kty":"RSA","n":"0vx7","e":"AQAB"})";
    // A secret file loses its trailing newline.
    const auto fileSecret = [](const char* name) {
        const std::string text = ReadTestKey(name);
        return text.substr(0, text.size() - 1);
    };
    const std::string jwkFile = dir.File("key.jwk", jwk + "\n");
    setenv("JWTGEN_TEST_PEM_SECRET", ReadTestKey("ec_p256_public.pem").c_str(), 1);
    const struct {
        std::vector<std::string> args;
        std::string secret;  // the text the HMAC is keyed with when it is meant
        std::string expected;
    } cases[] = {
        {{"--key-file", Key("rsa2048_pkcs8.pem")}, fileSecret("rsa2048_pkcs8.pem"),
            "--key-file " + Key("rsa2048_pkcs8.pem") + " holds a PEM block, which HS256 (the default without --alg) "
            "would key its HMAC with as text (the algorithm-confusion mistake); to sign with a PEM private key, "
            "give --alg RS256"},
        {{"--alg", "HS256", "--key-file", Key("rsa2048_public.pem")}, fileSecret("rsa2048_public.pem"),
            "holds a PEM block, which HS256 would key its HMAC"},
        {{"--alg", "hs512", "--key-file", Key("ec_p256_traditional.pem")}, fileSecret("ec_p256_traditional.pem"),
            "holds a PEM block, which HS512 would"},
        {{"--alg", "HS384", "--secret-env", "JWTGEN_TEST_PEM_SECRET"}, ReadTestKey("ec_p256_public.pem"),
            "--secret-env JWTGEN_TEST_PEM_SECRET holds a PEM block"},
        {{"--alg", "HS256", "--secret", jwk}, jwk, "--secret holds a JWK, which HS256 would key its HMAC with as "
            "text (the algorithm-confusion mistake); jwtgen takes keys in PEM, not JWK"},
        {{"--alg", "HS256", "--key-file", jwkFile}, jwk, "holds a JWK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Line(c.args));
        const CommandResult run = ExpectFailureOf(c.args, c.expected, 2);
        EXPECT_NE(run.err.find("--secret-is-text"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("MII"), std::string::npos) << run.err;

        std::vector<std::string> meant = c.args;
        meant.push_back("--secret-is-text");
        std::string token;
        ASSERT_TRUE(PrintedToken(Jwtgen(meant), &token));
        Decoded decoded;
        ASSERT_TRUE(Decode(token, &decoded));
        const std::string alg = c.args[0] == "--alg" ? c.args[1] : "HS256";
        const EVP_MD* digest = alg == "HS384" ? EVP_sha384() : alg == "hs512" ? EVP_sha512() : EVP_sha256();
        EXPECT_EQ(decoded.signature, HmacOf(digest, c.secret, decoded.parts.signingInput));
    }
    unsetenv("JWTGEN_TEST_PEM_SECRET");
    // The same keys sign as what they are, and a secret that merely holds
    // dashes or braces is a secret.
    EXPECT_TRUE(PrintedP256Token(Jwtgen({"--alg", "ES256", "--key-file", Key("ec_p256_traditional.pem")})));
    std::string token;
    EXPECT_TRUE(PrintedToken(Jwtgen({"--secret=-----BEGIN-----"}), &token));
    EXPECT_TRUE(PrintedToken(Jwtgen({"--secret", "{\"k\":\"kty\"}"}), &token));
}

// ---------------------------------------------------------------------------

TEST(JwtgenClaims, EveryKindReachesThePayloadSortedByName)
{
    const std::vector<std::string> args{"--alg", "HS256", "--secret", "k",
        "--sub", "alice", "--iss", "jwtgen", "--aud", "api", "--jti", "id-7",
        "--exp", "2000000000", "--nbf", "1000", "--iat", "999",
        "-P", "role=ops", "-Pteam=a=b", "--int", "level=-3", "--int=max=2147483647",
        "--bool", "admin=true", "--bool", "guest=false",
        "--json", R"({"scope":["read","write"],"ratio":0.5,"meta":{"z":null,"a":1}})"};
    const std::string payload = R"({"admin":true,"aud":"api","exp":2000000000,"guest":false,)"
        R"("iat":999,"iss":"jwtgen","jti":"id-7","level":-3,"max":2147483647,"meta":{"a":1,"z":null},)"
        R"("nbf":1000,"ratio":0.5,"role":"ops","scope":["read","write"],"sub":"alice","team":"a=b"})";

    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen(args), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.payload, payload);
    EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), "k", decoded.parts.signingInput));

    std::vector<std::string> dumpArgs = args;
    dumpArgs.push_back("--dump");
    std::string dump;
    ASSERT_TRUE(PrintedToken(Jwtgen(dumpArgs), &dump));
    EXPECT_EQ(dump, R"({"typ":"JWT","alg":"HS256"}.)" + payload);
}

TEST(JwtgenClaims, JsonMergesFromAFileAndReplacesEarlierClaims)
{
    TempDir dir;
    const std::string file = dir.File("claims.json", "{\n  \"sub\": 42,\n  \"tags\": [\"x\"]\n}\n");
    std::string dump;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "none", "--no-iat", "--sub", "alice", "--json", "@" + file, "--dump"}), &dump));
    EXPECT_EQ(dump, R"({"alg":"none"}.{"sub":42,"tags":["x"]})");
}

TEST(JwtgenClaims, TimesAreEpochSecondsOrRelativeToNow)
{
    struct Case {
        const char* time;
        long long offset;
        bool relative;
    };
    const Case cases[] = {
        {"now", 0, true},
        {"+90", 90, true},
        {"+30s", 30, true},
        {"+15m", 15 * 60, true},
        {"+1h", 3600, true},
        {"+7d", 7 * 86400, true},
        {"-5m", -300, true},
        {"+2w", 14 * 86400, true},
        {"1700000000", 1700000000, false},
        {"0", 0, false},
        {"2147483647", 2147483647, false},
    };
    for (const char* option : {"--exp", "--nbf", "--iat"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(option) + " " + c.time);
            const long long before = static_cast<long long>(time(nullptr));
            std::string dump;
            std::vector<std::string> args{"--alg", "none", option, c.time, "--dump"};
            if (std::string(option) != "--iat")
                args.push_back("--no-iat");
            CommandResult run = Jwtgen(args);
            // An "exp" not after now is signed, with a warning; so is an "iat" after it.
            const bool expired = std::string(option) == "--exp" && (c.relative ? c.offset <= 0 : c.offset < before);
            const bool future = std::string(option) == "--iat" && (c.relative ? c.offset > 0 : c.offset > before);
            if (expired || future) {
                EXPECT_EQ(run.err.rfind(expired ? "jwtgen: warning: the token has expired already"
                                                : "jwtgen: warning: the token is not yet valid for some verifiers: "
                                                  "\"iat\"", 0), 0u) << run.err;
                run.err.clear();
            }
            ASSERT_TRUE(PrintedToken(run, &dump));
            const long long after = static_cast<long long>(time(nullptr));
            const std::string prefix = std::string("{\"") + (option + 2) + "\":";
            const std::string payload = DumpPayload(dump);
            ASSERT_EQ(payload.rfind(prefix, 0), 0u) << payload;
            const long long value = std::stoll(payload.substr(prefix.size()));
            if (c.relative) {
                EXPECT_GE(value, before + c.offset);
                EXPECT_LE(value, after + c.offset);
            } else {
                EXPECT_EQ(value, c.offset);
            }
        }
    }
}

// A token no verifier takes is signed with a warning, or refused by --strict;
// the times may come from any option that sets them.
TEST(JwtgenClaims, DeadTokensAreSignedWithAWarningUnlessStrict)
{
    const struct {
        std::vector<std::string> args;
        std::string warning;  // empty: a live token, no word
    } cases[] = {
        {{"--exp", "1000000000"}, "the token has expired already: \"exp\" is 1000000000 (2001-09-09T01:46:40Z), "
            "and now is "},
        {{"--exp", "-1h"}, "the token has expired already"},
        {{"--exp", "now"}, "the token has expired already"},
        {{"--int", "exp=5"}, "\"exp\" is 5 (1970-01-01T00:00:05Z)"},
        {{"--json", R"({"exp":1.5e9})"}, "\"exp\" is 1500000000"},
        {{"--exp", "+1h", "--nbf", "+2h"}, "the token is never valid: \"nbf\" "},
        {{"--nbf", "+1h", "--exp", "+1h"}, "is not before \"exp\""},
        {{"--exp", "+1h"}, ""},
        {{"--exp", "+1h", "--nbf", "+59m"}, ""},
        {{"--nbf", "+1h"}, ""},
        {{"--exp", "-1h", "--json", R"({"exp":"soon"})"}, "the token is never valid: \"exp\" is not a number of "
            "seconds, and verifiers refuse it"},
        {{"--json", R"({"nbf":null})"}, "\"nbf\" is not a number of seconds"},
        {{"--iat", "+1h"}, "the token is not yet valid for some verifiers: \"iat\" "},
        {{"--iat", "+1h", "--nbf", "+1h"}, "PyJWT and others refuse a token issued in the future"},
        {{"--iat", "now"}, ""},
        {{"--iat", "1000000000"}, ""},
    };
    for (const auto& c : cases) {
        for (const bool dump : {false, true}) {
            std::vector<std::string> args{"--alg", "none"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            if (dump)
                args.push_back("--dump");
            SCOPED_TRACE(Line(args));
            CommandResult run = Jwtgen(args);
            if (!c.warning.empty()) {
                EXPECT_EQ(run.err.rfind("jwtgen: warning: ", 0), 0u) << run.err;
                EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
                EXPECT_NE(run.err.find("; --strict refuses it)\n"), std::string::npos) << run.err;
                EXPECT_TRUE(OneMessageLine(run.err));
                run.err.clear();
            }
            std::string token;
            EXPECT_TRUE(PrintedToken(run, &token));

            args.push_back("--strict");
            if (c.warning.empty()) {
                EXPECT_TRUE(PrintedToken(Jwtgen(args), &token));
            } else {
                const CommandResult strict = ExpectFailureOf(args, c.warning, 2);
                EXPECT_EQ(strict.err.rfind("jwtgen: the token ", 0), 0u) << strict.err;
            }
        }
    }
}

TEST(JwtgenClaims, TextOutsideAsciiIsSignedAsUtf8ButHasNoDump)
{
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "none", "--no-iat", "-P", "name=Zo\xC3\xAB", "--sub", "\xE2\x82\xAC"}), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.payload, "{\"name\":\"Zo\xC3\xAB\",\"sub\":\"\xE2\x82\xAC\"}");

    const CommandResult dump = Jwtgen({"--alg", "none", "-P", "name=Zo\xC3\xAB", "--dump"});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_TRUE(OneMessageLine(dump.err));
    EXPECT_NE(dump.err.find("JWT_ERR_TEXT"), std::string::npos) << dump.err;
}

// ---------------------------------------------------------------------------

struct FailureCase {
    std::vector<std::string> args;
    std::string expected;  // in the message
};

// Files that the failure cases name.
class JwtgenFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_empty = m_dir.File("empty", "");
        m_nul = m_dir.File("nul", std::string("abc\0def", 7));
        m_latin1 = m_dir.File("latin1", "caf\xE9");
        m_bom = m_dir.File("bom", "\xEF\xBB\xBF");
        m_badJson = m_dir.File("bad.json", "{\n  \"a\": 1,\n  \"a\": 2\n}\n");
        m_large = m_dir.File("large", std::string(16 * 1024 * 1024 + 1, 'a'));
    }

    void ExpectFailure(const FailureCase& c, int exitCode) { ExpectFailureOf(c.args, c.expected, exitCode); }

    TempDir m_dir;
    std::string m_empty;
    std::string m_nul;
    std::string m_latin1;
    std::string m_bom;
    std::string m_badJson;
    std::string m_large;
};

TEST_F(JwtgenFailures, BadOptionsAndUnreadableFilesAreUsageErrors)
{
    const FailureCase cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"extra"}, "argument 1 is not an option"},
        {{"--sub"}, "--sub needs a value"},
        {{"-P"}, "-P needs a value"},
        {{"--dump=yes"}, "--dump takes no value"},
        {{"--alg", "HS257"}, "\"HS257\" is no algorithm"},
        {{"--alg", "HS256", "--alg", "HS384"}, "--alg is given twice"},
        {{"--exp", "tomorrow"}, "\"tomorrow\" is not a time"},
        {{"--nbf", "+1y"}, "\"+1y\" is not a time"},
        {{"--iat", "+"}, "\"+\" is not a time"},
        {{"--exp", "2147483648"}, "\"2147483648\" is after 2038-01-19T03:14:07Z"},
        {{"--exp", "+100000d"}, "signed 32-bit seconds"},
        {{"--iat", "+5000w"}, "is after 2038-01-19T03:14:07Z"},
        {{"--exp", "+99999999999999999999999s"}, "is after 2038-01-19T03:14:07Z"},
        {{"--exp", "-100000d"}, "is before 1901-12-13T20:45:52Z"},
        {{"--exp", "1.5"}, "\"1.5\" is not a time"},
        {{"-P", "role"}, "-P needs NAME=VALUE"},
        {{"-P", "=x"}, "-P needs a claim name before the ="},
        {{"--int", "=1"}, "--int needs a claim name before the ="},
        {{"--bool", "=true"}, "--bool needs a claim name"},
        {{"--int", "n=1.5"}, "is not a 32-bit integer"},
        {{"--int", "n=2147483648"}, "is not a 32-bit integer"},
        {{"--int", "n="}, "is not a 32-bit integer"},
        {{"--bool", "b=yes"}, "is not a boolean"},
        {{"--bool", "b=1"}, "is not a boolean"},
        {{"--sub", "\xFF"}, "not valid UTF-8"},
        {{"-P", "a=\xC0\xAF"}, "not valid UTF-8"},
        {{"--json", "@"}, "needs a file name"},
        {{"--json", "not json"}, "--json: line 1, column 3: invalid token near 'not'"},
        {{"--json", "{\"a\":1,\n\"b\":}"}, "--json: line 2, column 5: "},
        {{"--json", "[1]"}, "--json: the JSON text is an array, not an object of claims"},
        {{"--json", "\"sub\""}, "the JSON text is a string, not an object"},
        {{"--json", ""}, "--json: line 1, column 0: "},
        {{"--json", "{\"a\":\"\\u0000\"}"}, "\\u0000 is not allowed"},
        {{"--json", std::string(100000, '[')}, "maximum parsing depth reached"},
        {{"--json", "{} {}"}, "end of file expected"},
        {{"--json", "@" + m_badJson}, "--json @" + m_badJson + ": line 3, column 5: duplicate object key"},
        {{"--json", "@/nonexistent/claims.json"}, "cannot read claims file /nonexistent/claims.json"},
        {{"--json", "@" + m_nul}, "claims file " + m_nul + " holds a NUL byte (at byte 3)"},
        {{"--json", "@" + m_latin1}, "claims file " + m_latin1 + " is not UTF-8 text (an ill-formed sequence at byte 3)"},
        {{"--alg", "none", "--secret", "s"}, "--alg is none"},
        {{"--alg", "none", "--key-file", m_empty}, "--alg is none"},
        {{"--no-iat", "--iat", "5"}, "--no-iat and --iat are both given"},
        {{"--sub", "a", "--", "x"}, "argument 4 follows --"},
        {{"--secret-env", ""}, "--secret-env is empty"},
        {{"--alg", "HS256", "--secret-env", "JWTGEN_TEST_UNSET_VARIABLE"}, "the environment has no variable"},
        {{"--alg", "HS256", "--secret", ""}, "--secret is empty"},
        {{"--alg", "HS256", "--secret", "a", "--key-file", m_empty}, "more than one key"},
        {{"--alg", "HS256", "--key-file", "/nonexistent/key"}, "cannot read key file /nonexistent/key: No such file"},
        {{"--alg", "HS256", "--key-file", m_dir.path().string()}, "cannot read key file " + m_dir.path().string() + ": Is a directory"},
        {{"--alg", "HS256", "--key-file", m_empty}, "key file " + m_empty + " is empty"},
        {{"--alg", "HS256", "--key-file", m_nul}, "key file " + m_nul + " holds a NUL byte"},
        {{"--alg", "HS256", "--key-file", m_latin1}, "key file " + m_latin1 + " is not UTF-8"},
        // The module would drop the mark and sign with nothing.
        {{"--alg", "HS256", "--key-file", m_bom}, "--key-file " + m_bom + ": the secret cannot be signed with as it "
            "is: it begins with a byte-order mark"},
        {{"--alg", "HS256", "--key-file", "/dev/zero"}, "key file /dev/zero holds a NUL byte (at byte 0)"},
        {{"--alg", "HS256", "--key-file", "/dev/urandom"}, "key file /dev/urandom "},
        {{"--alg", "HS256", "--key-file", m_large}, "key file " + m_large + " is larger than 16 MiB"},
        {{"--alg", "none", "--json", "@" + m_large}, "claims file " + m_large + " is larger than 16 MiB"},
        {{"--key-file", "-", "--json", "@-"}, "standard input is named twice"},
        {{"--module", "/nonexistent/libjwtgen.so", "--bogus"}, "unknown option --bogus"},
    };
    for (const FailureCase& c : cases)
        ExpectFailure(c, 2);
}

// What a user of other tools types, and what the command tells them.
TEST_F(JwtgenFailures, MessagesSayWhatWasMeant)
{
    const std::string der = m_dir.File("key.der", std::string("\x30\x82\x04\xa4\x02\x01\x00", 7));
    const FailureCase usage[] = {
        {{"--subject", "alice"}, "unknown option --subject; did you mean --sub? See jwtgen --help"},
        {{"--key", "k.pem"}, "unknown option --key; did you mean --key-file?"},
        {{"--secrte=s"}, "unknown option --secrte; did you mean --secret?"},
        {{"--ALG", "none"}, "did you mean --alg?"},
        {{"--audience", "api"}, "did you mean --aud?"},
        {{"--no"}, "did you mean --no-iat?"},
        {{"-p", "a=b"}, "did you mean -P?"},
        {{"--frobnicate"}, "unknown option --frobnicate; see jwtgen --help"},
        {{"decode", "--jsn"}, "decode: unknown option --jsn; did you mean --json?"},
        {{"--kid", "k1"}, "unknown option --kid: the module writes a fixed header, \"typ\" and \"alg\" only, so a "
            "token from jwtgen carries no \"kid\""},
        {{"--cty", "JWT"}, "carries no \"cty\""},
        {{"encode", "--sub", "a"}, "encode is no subcommand: tokens are built with jwtgen sign and options, so "
            "write jwtgen sign --sub alice --secret-env NAME ..., not jwtgen encode ..."},
        {{"sign", "--subject", "alice"}, "unknown option --subject; did you mean --sub?"},
        {{"sign", "sign"}, "argument 2 is not an option"},
        {{"validate", "x.y.z"}, "validate is no subcommand: a token is checked with jwtgen verify --alg NAME"},
        {{"verify", "x.y.z"}, "verify needs --alg, the algorithms to accept"},
        {{"verify", "--kid", "k1"}, "verify: unknown option --kid; see jwtgen --help"},
        {{"--alg", "RS256", "--key-file", der}, "key file " + der + " is not UTF-8 text (an ill-formed sequence at "
            "byte 1); it looks like a DER (binary) key, so convert it to PEM first: openssl pkey -inform DER"},
        {{"--alg", "HS256", "--key-file", m_latin1}, "; give --key-file a PEM private key or a UTF-8 secret"},
        {{"--key-file", "/nonexistent/k.pem"}, "cannot read key file /nonexistent/k.pem: No such file or directory"},
    };
    for (const FailureCase& c : usage)
        ExpectFailure(c, 2);
    ExpectFailure({{"--alg", "none", "--aud", "a", "--aud", "b"}, "--aud: claim \"aud\" is set already by an "
        "earlier option; for several audiences give one array, such as --json '{\"aud\":[\"a\",\"b\"]}'"}, 1);
}

TEST_F(JwtgenFailures, ModuleRefusalsNameTheStatus)
{
    const FailureCase cases[] = {
        {{"--sub", "a", "--sub", "b"}, "--sub: claim \"sub\" is set already by an earlier option; give each "
            "claim once [SetSubject: JWT_ERR_EXISTS (-2)]"},
        {{"-P", "sub=x", "--sub", "y"}, "JWT_ERR_EXISTS"},
        {{"--exp", "1", "--exp", "2"}, "--exp: claim \"exp\" is set already by an earlier option; give each claim once "
            "[SetExpiration: JWT_ERR_EXISTS (-2)]"},
        {{"--int", "n=1", "--bool", "n=true"}, "--bool n=...: claim \"n\" is set already"},
        {{"--alg", "HS256"}, "--alg HS256: it needs a key; give --secret-env NAME, --key-file PATH or --secret "
            "TEXT, or --alg none for an unsigned token [SetAlgorithm: JWT_ERR_NO_KEY (-7)]"},
        {{"--sub", "a"}, "HS256 (the default without --alg): it needs a key"},
        {{"--alg", "RS256", "--key-file", m_bom}, "more in it than a byte-order mark [SetAlgorithm: JWT_ERR_INVALID"},
        {{"--alg", "RS512", "--secret", "not a pem key"}, "--secret: RS512 signs with an RSA private key in PEM"},
        {{"--alg", "none", "-P", "name=\xC3\xA9", "--dump"}, "--dump: the dump holds text outside ASCII"},
        {{"--alg", "none", "-P", "name=\xC3\xA9", "--dump"}, "[GenerateToken: JWT_ERR_TEXT (-1)]"},
    };
    for (const FailureCase& c : cases)
        ExpectFailure(c, 1);
}

TEST_F(JwtgenFailures, NoMessageShowsTheSecret)
{
    const std::string secret = "Zq7-never-shown";
    const std::string keyFile = m_dir.File("key", secret + "\n");
    const std::string nulKey = m_dir.File("nulkey", secret + std::string(1, '\0'));
    const std::string pem = "-----BEGIN PRIVATE KEY-----\n" + secret + "\n-----END PRIVATE KEY-----\n";
    const std::string pemFile = m_dir.File("key.pem", pem);
    // DER's SEQUENCE, then the secret and a byte no UTF-8 text holds.
    const std::string derFile = m_dir.File("key.der", "\x30\x82\x01" + secret + "\xFF");
    setenv("JWTGEN_TEST_BAD_SECRET", (secret + "\xFF").c_str(), 1);
    setenv("JWTGEN_TEST_PEM_SECRET", pem.c_str(), 1);
    const std::vector<std::vector<std::string>> runs = {
        {"--alg", "RS256", "--secret", secret},
        {"--alg", "RS256", "--key-file", keyFile},
        {"--alg", "HS256", "--key-file", nulKey},
        {"--alg", "none", "--secret", secret},
        {"--secrte=" + secret},
        {"--alg", "HS256", secret},
        {"--alg", "HS256", "--secret", secret, "--secret", secret},
        {"--alg", "HS256", "--secret=" + secret, "--module", "/nonexistent/libjwtgen.so"},
        {"--alg", "HS256", "--secret", secret, "--sub", "a", "--sub", "b"},
        // The secret typed after the wrong option (a missing key file is
        // named: a path is no secret).
        {"--alg", "HS256", "--secret-env", secret},
        {"--alg", "HS256", "--module", secret},
        {secret, "--alg", "HS256"},
        {"--secrte", secret},
        {"--subject", secret, "--secret", secret},
        {"--kid", secret, "--secret", secret},
        {"encode", "--secret", secret},
        // Every refusal that comes after the secret was taken.
        {"--alg", "HS256", "--secret", secret + "\xFF"},
        {"--alg", "HS256", "--secret=" + secret + "\xC0\xAF"},
        {"--alg", "HS256", "--secret-env", "JWTGEN_TEST_BAD_SECRET"},
        {"--alg", "HS256", "--secret", pem},
        {"--alg", "HS256", "--secret-env", "JWTGEN_TEST_PEM_SECRET"},
        {"--alg", "HS256", "--key-file", pemFile},
        {"--alg", "HS256", "--key-file", derFile},
        {"--alg", "RS256", "--key-file", derFile},
        {"--alg", "HS256", "--secret", secret, "--exp", "1", "--strict"},
        {"--alg", "HS256", "--secret", secret, "--aud", "a", "--aud", "b"},
        {"--alg", "HS256", "--secret", secret, "--json", "{"},
        {"--alg", "HS256", "--secret", secret, "--json", "@" + nulKey},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(Line(args));
        const CommandResult run = Jwtgen(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(OneMessageLine(run.err));
        EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find(secret), std::string::npos) << run.out;
    }
    unsetenv("JWTGEN_TEST_BAD_SECRET");
    unsetenv("JWTGEN_TEST_PEM_SECRET");
}

// ---------------------------------------------------------------------------

// What a run without the options a careful user would give does.
TEST(JwtgenDefaults, NoArgumentsPrintsTheUsage)
{
    const CommandResult run = Jwtgen({});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Usage: jwtgen", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("jwtgen --help"), std::string::npos) << run.err;
}

TEST(JwtgenDefaults, WithoutAlgTheTokenIsSignedWithHs256)
{
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--secret", "s", "--sub", "a", "--no-iat"}), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.header, R"({"typ":"JWT","alg":"HS256"})");
    EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), "s", decoded.parts.signingInput));

    // No key: refused, never an unsigned token.
    const CommandResult keyless = Jwtgen({"--sub", "a"});
    EXPECT_EQ(keyless.exitCode, 1);
    EXPECT_EQ(keyless.out, "");
    EXPECT_NE(keyless.err.find("--alg none for an unsigned token"), std::string::npos) << keyless.err;
}

// "iat" is now unless the user says otherwise; the payload after each.
TEST(JwtgenDefaults, IssuedAtIsNowUnlessGivenOrLeftOut)
{
    struct Case {
        std::vector<std::string> args;
        std::string payload;  // "NOW" stands for the time of the run
    };
    const Case cases[] = {
        {{"--sub", "a"}, R"({"iat":NOW,"sub":"a"})"},
        {{"--sub", "a", "--no-iat"}, R"({"sub":"a"})"},
        {{"--iat", "5"}, R"({"iat":5})"},
        {{"--iat=+0s"}, R"({"iat":NOW})"},
        {{"-P", "iat=text"}, R"({"iat":"text"})"},
        {{"--int", "iat=7"}, R"({"iat":7})"},
        {{"--json", R"({"iat":9,"x":1})"}, R"({"iat":9,"x":1})"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--alg", "none", "--dump"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(Line(args));
        const long long before = static_cast<long long>(time(nullptr));
        std::string dump;
        CommandResult run = Jwtgen(args);
        // An "iat" that is not a number is signed, with a warning.
        if (c.payload.find("\"text\"") != std::string::npos) {
            EXPECT_NE(run.err.find("warning: the token is never valid: \"iat\" is not a number"), std::string::npos)
                << run.err;
            run.err.clear();
        }
        ASSERT_TRUE(PrintedToken(run, &dump));
        const long long after = static_cast<long long>(time(nullptr));
        const std::string payload = DumpPayload(dump);
        const size_t now = c.payload.find("NOW");
        if (now == std::string::npos) {
            EXPECT_EQ(payload, c.payload);
            continue;
        }
        bool matched = false;
        for (long long t = before; t <= after; ++t) {
            std::string expected = c.payload;
            expected.replace(now, 3, std::to_string(t));
            matched = matched || payload == expected;
        }
        EXPECT_TRUE(matched) << payload;
    }
}

// After 2038 the time of the run no longer fits "iat": refused, never cut.
TEST(JwtgenDefaults, AClockPast2038GivesNoIssuedAt)
{
    if (JWTGEN_SANITIZED)
        GTEST_SKIP() << "a sanitizer's run time must be loaded first";
    if (sizeof(time_t) < 8)
        GTEST_SKIP() << "a 32-bit time_t cannot say a time past 2038";
    setenv("LD_PRELOAD", JWTGEN_CLOCK_PAST_2038, 1);
    const CommandResult refused = Jwtgen({"--alg", "none", "--sub", "a"});
    const CommandResult explicitTime = Jwtgen({"--alg", "none", "--iat", "5", "--dump"});
    const CommandResult relative = Jwtgen({"--alg", "none", "--no-iat", "--exp", "now", "--dump"});
    unsetenv("LD_PRELOAD");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(OneMessageLine(refused.err));
    EXPECT_NE(refused.err.find("give --iat or --no-iat"), std::string::npos) << refused.err;
    EXPECT_EQ(explicitTime.exitCode, 0) << explicitTime.err;
    EXPECT_EQ(relative.exitCode, 2);
    EXPECT_NE(relative.err.find("is after 2038-01-19T03:14:07Z"), std::string::npos) << relative.err;
}

TEST(JwtgenDefaults, BooleansTakeAnyCaseAsAlgorithmNamesDo)
{
    for (const char* value : {"true", "TRUE", "True", "tRuE"}) {
        std::string dump;
        ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "none", "--no-iat", "--bool", std::string("b=") + value,
            "--bool", "c=FALSE", "--dump"}), &dump));
        EXPECT_EQ(DumpPayload(dump), R"({"b":true,"c":false})") << value;
    }
}

// Every option that takes a value, in front of another option: refused,
// and the secret that stood next never shows.
TEST(JwtgenValues, AnOptionNeverTakesTheNextOptionAsItsValue)
{
    const std::string secret = "hunter2-Zq7";
    const std::vector<std::string> valueOptions = {"--alg", "--secret", "--secret-env", "--key-file", "--sub",
        "--iss", "--aud", "--jti", "--exp", "--nbf", "--iat", "-P", "--int", "--bool", "--json", "--module"};
    const std::vector<std::vector<std::string>> followers = {
        {"--secret=" + secret}, {"--secret", secret}, {"--" + secret}, {"-P" + secret}, {"--dump"}};
    for (const std::string& option : valueOptions) {
        for (const std::vector<std::string>& follower : followers) {
            std::vector<std::string> args{"--alg", "HS256", option};
            if (option == "--alg")
                args = {option};
            args.insert(args.end(), follower.begin(), follower.end());
            SCOPED_TRACE(Line(args));
            const CommandResult run = Jwtgen(args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(OneMessageLine(run.err));
            EXPECT_NE(run.err.find(option + " needs a value"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
        }
    }
}

TEST(JwtgenValues, ValuesThatBeginWithADashAndTheEndOfOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::string payload;
    };
    const Case cases[] = {
        {{"--sub=--dump"}, R"({"sub":"--dump"})"},
        {{"-P-x=y"}, R"({"-x":"y"})"},
        {{"--sub", "-"}, R"({"sub":"-"})"},
        {{"--nbf", "-0m"}, "NUMBERS"},
        {{"--nbf", "-300"}, "NUMBERS"},
        {{"--sub", "a", "--"}, R"({"sub":"a"})"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--alg", "none", "--no-iat", "--dump"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(Line(args));
        std::string dump;
        ASSERT_TRUE(PrintedToken(Jwtgen(args), &dump));
        if (c.payload != "NUMBERS") {
            EXPECT_EQ(DumpPayload(dump), c.payload);
        }
    }
}

TEST(JwtgenValues, SecretFromTheEnvironment)
{
    setenv("JWTGEN_TEST_SECRET", "from the environment", 1);
    setenv("JWTGEN_TEST_EMPTY", "", 1);
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "HS384", "--secret-env", "JWTGEN_TEST_SECRET"}), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.signature, HmacOf(EVP_sha384(), "from the environment", decoded.parts.signingInput));

    const struct {
        std::vector<std::string> args;
        std::string expected;
    } failures[] = {
        {{"--secret-env", "JWTGEN_TEST_EMPTY"}, "--secret-env JWTGEN_TEST_EMPTY: the variable is empty"},
        {{"--secret-env", "JWTGEN_TEST_SECRET", "--secret", "x"}, "more than one key"},
        {{"--alg", "none", "--secret-env", "JWTGEN_TEST_SECRET"}, "--alg is none"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(Line(c.args));
        const CommandResult run = Jwtgen(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneMessageLine(run.err));
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("from the environment"), std::string::npos) << run.err;
    }
    unsetenv("JWTGEN_TEST_SECRET");
    unsetenv("JWTGEN_TEST_EMPTY");
}

// ---------------------------------------------------------------------------

TEST(JwtgenInput, DashReadsStandardInput)
{
    TempDir dir;
    const std::string secret = dir.File("secret", "piped secret\n");
    std::string token;
    ASSERT_TRUE(PrintedToken(RunCommand({kCommand, "--alg", "HS256", "--key-file", "-"}, "", secret), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), "piped secret", decoded.parts.signingInput));

    const std::string claims = dir.File("claims", "{\"role\":\"ops\"}\n");
    std::string dump;
    ASSERT_TRUE(PrintedToken(
        RunCommand({kCommand, "--alg", "none", "--no-iat", "--json", "@-", "--dump"}, "", claims), &dump));
    EXPECT_EQ(DumpPayload(dump), R"({"role":"ops"})");

    const std::string pem = dir.File("key.pem", ReadTestKey("ec_p256_pkcs8.pem"));
    EXPECT_TRUE(PrintedP256Token(RunCommand({kCommand, "--alg", "ES256", "--key-file", "-"}, "", pem)));

    const CommandResult nul = RunCommand({kCommand, "--key-file", "-"}, "", "/dev/zero");
    EXPECT_EQ(nul.exitCode, 2);
    EXPECT_NE(nul.err.find("key file on standard input holds a NUL byte"), std::string::npos) << nul.err;
}

// A key followed by megabytes of other PEM blocks, as in a bundle.
TEST(JwtgenInput, LargePemBundlesStillWork)
{
    std::string bundle = ReadTestKey("ec_p256_traditional.pem");
    const std::string filler = ReadTestKey("rsa4096_public.pem");
    while (bundle.size() < 4 * 1024 * 1024)
        bundle += filler;
    TempDir dir;
    const std::string path = dir.File("bundle.pem", bundle);
    EXPECT_TRUE(PrintedP256Token(Jwtgen({"--alg", "ES256", "--key-file", path})));
}

TEST(JwtgenInput, ExhaustedMemoryExitsFour)
{
    if (JWTGEN_SANITIZED)
        GTEST_SKIP() << "a sanitizer's allocator does not go through the preloaded malloc";
    TempDir dir;
    const std::string secret = dir.File("secret", std::string(3 * 1024 * 1024, 's'));
    const std::string claims = dir.File("claims.json", "{\"a\":\"" + std::string(3 * 1024 * 1024, 'x') + "\"}");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--alg", "HS256", "--key-file", secret}, {"--alg", "none", "--json", "@" + claims}}) {
        SCOPED_TRACE(Line(args));
        setenv("LD_PRELOAD", JWTGEN_BIG_ALLOC_FAILS, 1);
        std::vector<std::string> argv{kCommand};
        argv.insert(argv.end(), args.begin(), args.end());
        const CommandResult run = RunCommand(argv);
        unsetenv("LD_PRELOAD");
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_TRUE(OneMessageLine(run.err));
        EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
    }
}

// ---------------------------------------------------------------------------

// A token from elsewhere: header and payload as another signer writes them.
std::string ForeignToken(const std::string& header, const std::string& payload, const std::string& signature)
{
    return Base64UrlEncode(header) + "." + Base64UrlEncode(payload) + "." + Base64UrlEncode(signature);
}

TEST(JwtgenDecode, ShowsHeaderPayloadAndDatesAndSaysNothingWasChecked)
{
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--secret", "s", "--sub", "Zo\xC3\xAB \xE2\x88\x9E", "--iat", "1767225600",
        "--exp", "2082762000", "--nbf", "1", "--json", R"({"scope":["read"]})"}), &token));
    const CommandResult run = Jwtgen({"decode", token});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
        "Header:\n{\n  \"typ\": \"JWT\",\n  \"alg\": \"HS256\"\n}\n"
        "Payload:\n{\n  \"exp\": 2082762000,\n  \"iat\": 1767225600,\n  \"nbf\": 1,\n"
        "  \"scope\": [\n    \"read\"\n  ],\n  \"sub\": \"Zo\xC3\xAB \xE2\x88\x9E\"\n}\n"
        "Times (UTC):\n"
        "  exp  2082762000  2036-01-01T01:00:00Z\n"
        "  nbf  1  1970-01-01T00:00:01Z\n"
        "  iat  1767225600  2026-01-01T00:00:00Z\n"
        "The signature was not checked.\n");

    const CommandResult json = Jwtgen({"decode", "--json", token});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out,
        "{\n  \"header\": {\n    \"typ\": \"JWT\",\n    \"alg\": \"HS256\"\n  },\n"
        "  \"payload\": {\n    \"exp\": 2082762000,\n    \"iat\": 1767225600,\n    \"nbf\": 1,\n"
        "    \"scope\": [\n      \"read\"\n    ],\n    \"sub\": \"Zo\xC3\xAB \xE2\x88\x9E\"\n  }\n}\n");
    EXPECT_EQ(json.err, "jwtgen: decode: the signature was not checked\n");
}

TEST(JwtgenDecode, AnyCompactTokenFromAFileOrStandardInput)
{
    struct Case {
        std::string token;
        std::string out;  // with --json
    };
    const Case cases[] = {
        // Another signer's order and members, kept as they are.
        {ForeignToken(R"({"kid":"k1","alg":"ES256"})", R"({"name":"\u00e9","exp":1.5e9})", "sig"),
            "{\"header\": {\"kid\": \"k1\", \"alg\": \"ES256\"}, \"payload\": {\"name\": \"\xC3\xA9\", \"exp\": "
            "1500000000.0}}"},
        // A signed document that is not JSON.
        {ForeignToken(R"({"alg":"HS256"})", "plain text", "sig"),
            "{\"header\": {\"alg\": \"HS256\"}, \"payload\": \"plain text\"}"},
        // Text holding a NUL byte, shown whole.
        {ForeignToken(R"({"alg":"HS256"})", std::string("plain\0text", 10), "sig"),
            "{\"header\": {\"alg\": \"HS256\"}, \"payload\": \"plain\\u0000text\"}"},
        // Unsigned, with white space around it as a file leaves it.
        {"\n " + ForeignToken(R"({"alg":"none"})", "{}", "") + "\r\n",
            "{\"header\": {\"alg\": \"none\"}, \"payload\": {}}"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const std::string file = dir.File("token", c.token);
        for (const CommandResult& run : {RunCommand({kCommand, "decode", "--json", "-"}, "", file),
                 RunCommand({kCommand, "decode", "--json"}, "", file)}) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            std::string flat;
            for (size_t i = 0; i < run.out.size(); ++i) {
                if (run.out[i] == '\n') {
                    while (i + 1 < run.out.size() && run.out[i + 1] == ' ')
                        ++i;
                    if (!flat.empty() && flat.back() != '{' && flat.back() != '[' && i + 1 < run.out.size()
                        && run.out[i + 1] != '}' && run.out[i + 1] != ']')
                        flat += ' ';
                    continue;
                }
                flat += run.out[i];
            }
            EXPECT_EQ(flat, c.out);
        }
    }
}

TEST(JwtgenDecode, TimesAsUtcDates)
{
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"951782400", "  exp  951782400  2000-02-29T00:00:00Z\n"},
        {"2147483647", "  exp  2147483647  2038-01-19T03:14:07Z\n"},
        {"4102444800", "  exp  4102444800  2100-01-01T00:00:00Z\n"},
        {"-62135596800", "  exp  -62135596800  0001-01-01T00:00:00Z\n"},
        {"253402300799", "  exp  253402300799  9999-12-31T23:59:59Z\n"},
        {"253402300800", "  exp  253402300800  (outside the years 0 to 9999)\n"},
        {"1700000000.75", "  exp  1700000000.75  2023-11-14T22:13:20Z\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const CommandResult run = Jwtgen({"decode", ForeignToken(R"({"alg":"none"})",
            std::string(R"({"exp":)") + c.value + "}", "")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("Times (UTC):\n") + c.line), std::string::npos) << run.out;
    }
}

// A text that is not a token exits 6, decode's own code, so that a script
// tells it from a mistake in the command line (2).
TEST(JwtgenDecode, WhatIsNotACompactTokenHasItsOwnExitCode)
{
    const std::string secretish = "Zq7notquoted";
    const std::string header = Base64UrlEncode(R"({"alg":"none"})");
    const struct {
        std::vector<std::string> args;
        std::string expected;
        int exitCode;
    } cases[] = {
        {{"decode", secretish}, "it has 1 part(s)", 6},
        {{"decode", secretish + "." + secretish}, "it has 2 part(s)", 6},
        {{"decode", "a.b.c.d.e" + secretish}, "encrypted (JWE)", 6},
        {{"decode", "!" + secretish + ".e30."}, "the header is not base64url", 6},
        {{"decode", Base64UrlEncode("[1]") + "." + secretish + "."}, "the header is not a JSON object", 6},
        {{"decode", header + "." + Base64UrlEncode("{\"a\":") + "."}, "the payload is not a JSON object: line 1", 6},
        {{"decode", header + ".e30.*" + secretish}, "the signature is not base64url", 6},
        {{"decode", "Bearer " + header + ".e30."}, "the text begins with \"Bearer \"", 6},
        {{"decode", "token.txt"}, "the argument looks like a file name, and jwtgen decode takes the token itself: "
            "to read it from a file, give the file on standard input (jwtgen decode < FILE)", 6},
        {{"decode", ""}, "the token is empty", 2},
        {{"decode", "a.b.c", "d.e.f" + secretish}, "decode takes one token", 2},
        {{"decode", "--bogus=" + secretish}, "decode: unknown option --bogus", 2},
        {{"decode", "--json=" + secretish}, "decode: --json takes no value", 2},
    };
    for (const auto& c : cases) {
        const CommandResult run = ExpectFailureOf(c.args, c.expected, c.exitCode);
        EXPECT_EQ(run.err.find(secretish), std::string::npos) << run.err;
    }
    const CommandResult nothing = Jwtgen({"decode"});  // standard input is empty
    EXPECT_EQ(nothing.exitCode, 6);
    EXPECT_NE(nothing.err.find("the token is empty"), std::string::npos) << nothing.err;
    EXPECT_EQ(Jwtgen({"decode", "--", "-"}).exitCode, 6);
    EXPECT_EQ(Jwtgen({"decode", "--help"}).out.rfind("Usage: jwtgen decode ", 0), 0u);
}

// ---------------------------------------------------------------------------

// A key the module will not sign with: the message says which fault it is.
TEST(JwtgenKeys, EachKeyFaultIsNamed)
{
    TempDir dir;
    const std::string certificate = dir.File("cert.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    const std::string noPem = dir.File("nopem", "just some text\n");
    const std::string damaged = dir.File("damaged.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    const struct {
        const char* alg;
        std::string key;
        std::string expected;
    } cases[] = {
        {"ES256", Key("ec_p384_pkcs8.pem"), "the key is a P-384 key; ES256 needs P-256"},
        {"ES256", Key("ec_secp256k1_traditional.pem"), "the key is a secp256k1 key; ES256 needs P-256"},
        {"ES384", Key("ec_p521_traditional.pem"), "the key is a P-521 key; ES384 needs P-384"},
        {"ES512", Key("ec_p256_with_parameters.pem"), "the key is a P-256 key; ES512 needs P-521"},
        {"RS256", Key("rsa1024_pkcs8.pem"), "the key is an RSA key of 1024 bits, too short to sign with; RS256 needs at least 2048 bits"},
        {"RS256", Key("ec_p256_traditional.pem"), "the key is an EC key; RS256 needs an RSA private key"},
        {"RS384", Key("dsa_traditional.pem"), "the key is a DSA key; RS384 needs an RSA private key"},
        {"ES256", Key("rsa2048_traditional.pem"), "the key is an RSA key; ES256 needs an EC private key on P-256"},
        {"ES256", Key("ed25519_pkcs8.pem"), "the key is an ED25519 key; ES256 needs an EC private key"},
        {"RS256", Key("rsa2048_encrypted_traditional.pem"), "the key is encrypted, and jwtgen takes no passphrase"},
        {"RS256", Key("rsa2048_encrypted_pkcs8.pem"), "the key is encrypted"},
        {"ES256", Key("ec_p256_encrypted_traditional.pem"), "the key is encrypted"},
        {"RS256", Key("rsa2048_public.pem"), "the key file holds a public key, which cannot sign"},
        {"ES256", Key("ec_p256_public.pem"), "the key file holds a public key"},
        {"RS256", certificate, "the key file holds a certificate, which cannot sign"},
        {"RS256", noPem, "the key file holds no PEM private key"},
        {"ES256", damaged, "the key file's private key (PRIVATE KEY) cannot be read"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> args{"--alg", c.alg, "--key-file", c.key};
        SCOPED_TRACE(Line(args));
        const CommandResult run = Jwtgen(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(OneMessageLine(run.err));
        EXPECT_EQ(run.err.rfind("jwtgen: --key-file " + c.key + ": " + c.expected, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("[GenerateToken: JWT_ERR_GENERATE (-5)]\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("MII"), std::string::npos) << run.err;
    }
    // The readable dump needs no signature, so the key's fit does not matter.
    std::string dump;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "ES256", "--key-file", Key("ec_p384_pkcs8.pem"), "--no-iat", "--dump"}), &dump));
    EXPECT_EQ(dump, R"({"typ":"JWT","alg":"ES256"}.{})");
}

// ---------------------------------------------------------------------------

TEST(JwtgenModule, FoundBesideTheCommandOrInItsLibDirectory)
{
    const fs::path moduleName = fs::path(kModule).filename();
    TempDir dir;
    fs::create_directories(dir.path() / "beside");
    fs::copy_file(kCommand, dir.path() / "beside" / "jwtgen");
    fs::copy_file(kModule, dir.path() / "beside" / moduleName);
    fs::create_directories(dir.path() / "prefix" / "bin");
    fs::create_directories(dir.path() / "prefix" / "lib");
    fs::copy_file(kCommand, dir.path() / "prefix" / "bin" / "jwtgen");
    fs::copy_file(kModule, dir.path() / "prefix" / "lib" / moduleName);

    for (const fs::path& command : {dir.path() / "beside" / "jwtgen", dir.path() / "prefix" / "bin" / "jwtgen"}) {
        SCOPED_TRACE(command.string());
        std::string token;
        ASSERT_TRUE(PrintedToken(RunCommand({command.string(), "--alg", "HS256", "--secret", "s"}), &token));
        Decoded decoded;
        ASSERT_TRUE(Decode(token, &decoded));
        EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), "s", decoded.parts.signingInput));
    }
}

TEST(JwtgenModule, ExplicitModulePathIsUsed)
{
    std::string token;
    EXPECT_TRUE(PrintedToken(Jwtgen({"--module", kModule, "--alg", "none", "--sub", "a"}), &token));
    EXPECT_TRUE(PrintedToken(Jwtgen({"--module=" + kModule, "--alg", "none", "--sub", "a"}), &token));
}

TEST(JwtgenModule, AModuleThatCannotBeLoadedExitsThree)
{
    TempDir dir;
    fs::copy_file(kCommand, dir.path() / "jwtgen");
    const std::string notLibrary = dir.File("libjwtgen.txt", "not a shared object");
    const struct {
        std::vector<std::string> argv;
        std::string expected;
    } cases[] = {
        {{(dir.path() / "jwtgen").string(), "--alg", "none"}, "cannot find the module"},
        {{(dir.path() / "jwtgen").string(), "--alg", "none"}, "give --module PATH"},
        {{kCommand, "--module", "/nonexistent/libjwtgen.so"}, "cannot find the module named by --module"},
        {{kCommand, "--module", notLibrary}, "cannot load the module " + notLibrary},
        {{kCommand, "--module", JWTGEN_NO_FACTORY_MODULE}, "has no export CreateJWTGenerator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.back());
        const CommandResult run = RunCommand(c.argv);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(OneMessageLine(run.err));
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

// ---------------------------------------------------------------------------

TEST(JwtgenOutput, HelpListsEveryOption)
{
    const CommandResult run = Jwtgen({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    for (const char* option : {"--alg", "--secret", "--secret-env", "--key-file", "--keep-newline", "--sub",
             "--iss", "--aud", "--jti", "--exp", "--nbf", "--iat", "--no-iat", "-P", "--int", "--bool", "--json",
             "--dump", "--module", "--help", "--version", "ES512", "+30s", "+15m", "+2w", "decode",
             "signed with HS256", "--alg none", "binary key bytes cannot be given", "16 MiB",
             "2038-01-19T03:14:07Z", "@-"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(Jwtgen({"-h"}).out, run.out);
    // It fits a terminal of 80 columns.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LT(line.size(), 80u) << line;
}

// The options a text names: "--alg", "-P" and so on, each once; not "-5m",
// "-Prole=ops" or "-inform".
std::vector<std::string> OptionsNamedIn(const std::string& text)
{
    std::vector<std::string> options;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const bool starts = text[i] == '-' && (i == 0 || strchr(" \n`([|", text[i - 1]) != nullptr);
        if (!starts)
            continue;
        size_t end = i + 1;
        while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        const std::string option = text.substr(i, end - i);
        const bool named = option.size() == 2 ? isalpha(static_cast<unsigned char>(option[1])) != 0
                                              : option.rfind("--", 0) == 0 && option.size() > 3;
        if (named && std::find(options.begin(), options.end(), option) == options.end())
            options.push_back(option);
        i = end - 1;
    }
    std::sort(options.begin(), options.end());
    return options;
}

// The options --help names, which it writes from the option table.
std::vector<std::string> HelpOptions() { return OptionsNamedIn(Jwtgen({"--help"}).out); }

// The manual page as man shows it, in the C locale (as CI runs it).
CommandResult RenderedManPage()
{
    const std::string shell = std::string("LC_ALL=C MANWIDTH=80 MANPAGER=cat exec man --warnings -l '")
        + JWTGEN_MAN_PAGE + "'";
    return RunCommand({"/bin/sh", "-c", shell});
}

const std::string kCommandPage = std::string(JWTGEN_SOURCE_DIR) + "/doc/command.md";

TEST(JwtgenDocs, ManPageRendersAndNamesEveryOption)
{
    const CommandResult run = RenderedManPage();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("jwtgen - build, sign and show JSON Web Tokens"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("jwtgen " JWTGEN_VERSION), std::string::npos);
    const std::vector<std::string> options = HelpOptions();
    EXPECT_GT(options.size(), 20u);
    for (const std::string& option : options)
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    for (const char* section : {"DECODE", "EXIT STATUS", "16 MiB", "2038-01-19T03:14:07Z"})
        EXPECT_NE(run.out.find(section), std::string::npos) << section;
}

// --help, the man page and the command's page in doc/ name the same
// options, so none of them can drift from the option table --help is
// written from.
TEST(JwtgenDocs, HelpManPageAndCommandPageNameTheSameOptions)
{
    const std::vector<std::string> help = HelpOptions();
    EXPECT_GT(help.size(), 20u);
    EXPECT_EQ(OptionsNamedIn(RenderedManPage().out), help);
    EXPECT_EQ(OptionsNamedIn(ReadFile(kCommandPage)), help);
}

// Whitespace collapsed, the first letter lower case, no final full stop: a
// sentence as --help, the man page and a table cell all write it.
std::string Sentence(const std::string& text)
{
    std::string out;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    if (!out.empty())
        out[0] = static_cast<char>(tolower(static_cast<unsigned char>(out[0])));
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

using ExitCodes = std::map<int, std::string>;

// The codes of a list whose entries begin with an indented code alone, run
// on in more deeply indented lines, and end at a blank line, an entry or a
// heading: --help's and the rendered man page's.
ExitCodes IndentedExitCodes(const std::string& text, const std::string& heading)
{
    ExitCodes codes;
    const size_t start = text.find("\n" + heading + "\n");
    if (start == std::string::npos)
        return codes;
    std::istringstream lines(text.substr(start + heading.size() + 2));
    int code = -1;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ')
            break;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            code = -1;
            continue;
        }
        const size_t gap = line.find(' ', first);
        if (isdigit(static_cast<unsigned char>(line[first])) && gap == first + 1) {
            code = line[first] - '0';
            codes[code] = line.substr(gap);
        } else if (code >= 0) {
            codes[code] += " " + line;
        }
    }
    for (auto& entry : codes)
        entry.second = Sentence(entry.second);
    return codes;
}

// The rows "| N | meaning |" of the command page's exit status table.
ExitCodes TableExitCodes(const std::string& markdown)
{
    ExitCodes codes;
    const size_t start = markdown.find("\n## Exit status\n");
    std::istringstream lines(start == std::string::npos ? std::string() : markdown.substr(start + 1));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("## ", 0) != 0) {
        if (line.size() > 4 && line.rfind("| ", 0) == 0 && isdigit(static_cast<unsigned char>(line[2]))
            && line.compare(3, 3, " | ") == 0)
            codes[line[2] - '0'] = Sentence(line.substr(6, line.rfind(" |") - 6));
    }
    return codes;
}

// The exit codes are one table: --help prints it, the man page and the
// command's page say the same, and each code is what a case of it gives.
TEST(JwtgenDocs, EveryDocumentedExitCodeIsTheOneACaseGives)
{
    const ExitCodes help = IndentedExitCodes(Jwtgen({"--help"}).out, "Exit status:");
    EXPECT_EQ(help.size(), 7u);
    EXPECT_EQ(IndentedExitCodes(RenderedManPage().out, "EXIT STATUS"), help);
    EXPECT_EQ(TableExitCodes(ReadFile(kCommandPage)), help);

    TempDir dir;
    const std::string der = dir.File("key.der", std::string("\x30\x82\x04\xa4\x02\x01\x00", 7));
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--secret", "s", "--sub", "a"}), &token));
    const struct {
        int code;
        std::vector<std::string> args;
        std::string stdoutPath;
    } cases[] = {
        {0, {"--alg", "none", "--sub", "a"}, ""},
        {0, {"--help"}, ""},
        {1, {"--alg", "none", "--sub", "a", "--sub", "b"}, ""},
        {1, {"--alg", "ES384", "--key-file", Key("ec_p256_pkcs8.pem")}, ""},
        {1, {"--alg", "RS256", "--key-file", Key("rsa2048_public.pem")}, ""},
        {1, {"--alg", "HS256"}, ""},
        {2, {}, ""},
        {2, {"--bogus"}, ""},
        {2, {"--alg", "RS256", "--key-file", der}, ""},
        {2, {"--alg", "none", "--json", "[1]"}, ""},
        {2, {"--alg", "HS256", "--key-file", Key("rsa2048_public.pem")}, ""},
        {2, {"--alg", "none", "--exp", "-1h", "--strict"}, ""},
        {2, {"decode", "--bogus"}, ""},
        {6, {"decode", "not-a-token"}, ""},
        {3, {"--module", "/nonexistent/libjwtgen.so", "--alg", "none"}, ""},
        {4, {"--alg", "none", "--sub", "a"}, "/dev/full"},
        {0, {"verify", "--alg", "HS256", "--secret", "s", token}, ""},
        {5, {"verify", "--alg", "HS256", "--secret", "t", token}, ""},
        {5, {"verify", "--alg", "HS384", "--secret", "s", token}, ""},
        {5, {"verify", "--alg", "none", "eyJhbGciOiJub25lIn0.e30.c2ln"}, ""},
        {5, {"verify", "--alg", "HS256", "--secret", "s", "not-a-token"}, ""},
    };
    std::set<int> given;
    for (const auto& c : cases) {
        std::vector<std::string> argv{kCommand};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(Line(c.args));
        EXPECT_EQ(RunCommand(argv, c.stdoutPath).exitCode, c.code);
        given.insert(c.code);
    }
    for (const auto& entry : help)
        EXPECT_EQ(given.count(entry.first), 1u) << "no case gives exit code " << entry.first;
}

// What the completion offers after the words typed so far.
std::vector<std::string> Completions(const std::vector<std::string>& words)
{
    // The line as bash gives it, with the cursor at its end.
    std::string typed;
    for (const std::string& word : words)
        typed += (typed.empty() ? "" : " ") + word;
    const std::string script = std::string("source '") + JWTGEN_BASH_COMPLETION + "'; COMP_LINE='" + typed
        + "'; COMP_POINT=" + std::to_string(typed.size()) + "; _jwtgen; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const CommandResult run = RunCommand({"/bin/bash", "--norc", "-c", script});
    std::vector<std::string> offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            offered.push_back(line);
    }
    return offered;
}

TEST(JwtgenDocs, BashCompletionOffersTheOptions)
{
    std::vector<std::string> all = Completions({"jwtgen", ""});
    for (const std::string& option : Completions({"jwtgen", "verify", ""}))
        all.push_back(option);
    for (const std::string& option : HelpOptions())
        EXPECT_NE(std::find(all.begin(), all.end(), option), all.end()) << option;
    EXPECT_NE(std::find(all.begin(), all.end(), "decode"), all.end());

    EXPECT_EQ(Completions({"jwtgen", "--al"}), std::vector<std::string>{"--alg"});
    EXPECT_EQ(Completions({"jwtgen", "--alg", "ES"}), (std::vector<std::string>{"ES256", "ES384", "ES512"}));
    EXPECT_EQ(Completions({"jwtgen", "--key-file", std::string(JWTGEN_TEST_KEYS) + "/rsa1024"}),
        std::vector<std::string>{std::string(JWTGEN_TEST_KEYS) + "/rsa1024_pkcs8.pem"});
    EXPECT_EQ(Completions({"jwtgen", "decode", "--j"}), std::vector<std::string>{"--json"});
    EXPECT_TRUE(Completions({"jwtgen", "--sub", ""}).empty());
}

// The command's rooms and what each may include, as doc/design.md draws
// them: platform/ at the bottom, shared/ above it, options/ above that,
// sign/, decode/ and verify/ each beside the others and never including
// one another, and host/ itself (the entry and the dispatcher) over all.
// No include runs back up, and no file of the command passes 400 lines.
TEST(CommandRooms, IncludesRunDownOnlyAndFilesStaySmall)
{
    const std::map<std::string, std::set<std::string>> allowed = {
        {"platform", {"platform"}},
        {"shared", {"platform", "shared"}},
        {"options", {"platform", "shared", "options"}},
        {"sign", {"platform", "shared", "options", "sign"}},
        {"decode", {"platform", "shared", "options", "decode"}},
        {"verify", {"platform", "shared", "options", "verify"}},
    };
    const fs::path host = fs::path(JWTGEN_SOURCE_DIR) / "host";
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(host)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        ++files;
        const fs::path relative = entry.path().lexically_relative(host);
        const bool top = ++relative.begin() == relative.end();
        const std::string room = top ? "" : relative.begin()->string();
        if (!top) {
            ASSERT_EQ(allowed.count(room), 1u) << relative << " is in a room doc/design.md does not draw";
        }
        std::istringstream lines(ReadFile(entry.path().string()));
        size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            const std::string prefix = "#include \"host/";
            if (line.rfind(prefix, 0) != 0 || top)
                continue;
            const std::string target = line.substr(prefix.size());
            const size_t slash = target.find('/');
            const std::string into = slash == std::string::npos ? "" : target.substr(0, slash);
            EXPECT_EQ(allowed.at(room).count(into), 1u) << relative << ": " << line;
        }
        EXPECT_LE(count, 400u) << relative;
    }
    EXPECT_GT(files, 80u);
}

// The algorithm names a text lists, in its order.
std::vector<std::string> AlgorithmsIn(const std::string& text)
{
    static const std::regex name("\\b(none|[HRPE]S(256|384|512)|EdDSA)\\b");
    std::vector<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
        names.push_back(it->str());
    return names;
}

// What lies between the first begin at or after from, and the first end after it.
std::string Between(const std::string& text, const std::string& begin, const std::string& end, size_t from = 0)
{
    const size_t start = text.find(begin, from);
    if (start == std::string::npos)
        return std::string();
    const size_t stop = text.find(end, start + begin.size());
    return text.substr(start + begin.size(), stop == std::string::npos ? std::string::npos : stop - start - begin.size());
}

// The table's names: those the module signs, or all.
std::vector<std::string> TableAlgorithms(bool signedOnly)
{
    std::vector<std::string> names;
    for (const JWT::Jws::Algorithm& algorithm : JWT::Jws::kAlgorithms) {
        if (!signedOnly || JWT::Jws::ModuleSigns(algorithm))
            names.push_back(algorithm.name);
    }
    return names;
}

// The lists of algorithms that --help, the man page, doc/command.md and
// the completions give are the table's (jws/algorithms.h): sign's its
// signed rows, verify's every row.
TEST(JwtgenDocs, AlgorithmListsAreTheTables)
{
    const std::vector<std::string> signs = TableAlgorithms(true);
    EXPECT_EQ(AlgorithmsIn(Between(Jwtgen({"sign", "--help"}).out, "--alg NAME", "in any case")), signs);
    const std::string man = ReadFile(JWTGEN_MAN_PAGE);
    EXPECT_EQ(AlgorithmsIn(Between(man, ".BI \\-\\-alg \" NAME\"", "in any case")), signs);
    EXPECT_EQ(AlgorithmsIn(Between(ReadFile(kCommandPage), "| `--alg NAME` |", "in any case")), signs);
    EXPECT_EQ(Completions({"jwtgen", "--alg", ""}), signs);
    EXPECT_EQ(Completions({"jwtgen", "sign", "--alg", ""}), signs);
    const std::string zsh = ReadFile(JWTGEN_ZSH_COMPLETION);
    EXPECT_EQ(AlgorithmsIn(Between(zsh, "sign_algorithms=(", ")")), signs);

    const std::vector<std::string> verifies = TableAlgorithms(false);
    EXPECT_GT(verifies.size(), signs.size());
    EXPECT_EQ(AlgorithmsIn(Between(Jwtgen({"verify", "--help"}).out, "--alg NAME[,NAME]...", "in any case")), verifies);
    EXPECT_EQ(AlgorithmsIn(Between(man, ".BI \\-\\-alg \" NAME\\fR[,\\fPNAME\\fR]...\"", "in any case")), verifies);
    EXPECT_EQ(AlgorithmsIn(Between(ReadFile(kCommandPage), "| `--alg NAME[,NAME]...` |", "in any case")), verifies);
    EXPECT_EQ(Completions({"jwtgen", "verify", "--alg", ""}), verifies);
    const std::string zshVerify = Between(zsh, "verify_algorithms=(", ")");
    EXPECT_EQ(AlgorithmsIn(zshVerify.substr(zshVerify.find(' '))), std::vector<std::string>(verifies.begin() + signs.size(), verifies.end()));
    EXPECT_EQ(zshVerify.substr(0, zshVerify.find(' ')), "$sign_algorithms");
}

// The zsh completion is tried in a shell by completion_pty.py; here, that it
// knows every option.
TEST(JwtgenDocs, ZshCompletionKnowsTheOptions)
{
    const std::string script = ReadFile(JWTGEN_ZSH_COMPLETION);
    ASSERT_EQ(script.rfind("#compdef jwtgen\n", 0), 0u);
    for (const std::string& option : HelpOptions()) {
        // '--dump[...]', "--alg=[...]", '*-P+[...]', '(--iat)--no-iat[...]', {-h,--help}
        bool named = false;
        for (const char* before : {"'", "\"", "*", ")", "{", ","}) {
            for (const char* after : {"[", "=[", "+[", ",", "}"})
                named = named || script.find(before + option + after) != std::string::npos;
        }
        EXPECT_TRUE(named) << option;
    }
}

// The options a help page lists, one per line at its start ("  -h,
// --help", "  --alg NAME"), sorted.
std::vector<std::string> ListedOptions(const std::string& page)
{
    std::vector<std::string> options;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0)
            continue;
        std::istringstream words(line);
        for (std::string word; words >> word && word[0] == '-';) {
            if (word.back() == ',')
                word.pop_back();
            if (std::find(options.begin(), options.end(), word) == options.end())
                options.push_back(word);
            if (line.find(word + ",") == std::string::npos)
                break;
        }
    }
    std::sort(options.begin(), options.end());
    return options;
}

// The example command lines of a page: those under "Examples:".
std::vector<std::string> PageExamples(const std::string& page)
{
    std::vector<std::string> examples;
    const size_t start = page.find("\nExamples:\n");
    std::istringstream lines(start == std::string::npos ? std::string() : page.substr(start + 11));
    for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;)
        examples.push_back(line.substr(2));
    return examples;
}

std::vector<std::string> Sorted(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

// jwtgen sign, decode and verify --help: each command's own page, from
// the option table, with examples that the man page and doc/command.md
// show too; its options are those the completion offers there.
TEST(JwtgenDocs, EachCommandHasItsOwnPage)
{
    const std::string overview = Jwtgen({"--help"}).out;
    const std::string manual = RenderedManPage().out;
    const std::string commandPage = ReadFile(kCommandPage);
    const struct {
        std::string command;
        std::vector<std::string> completed;  // what the completion offers for the command's options
    } pages[] = {
        {"sign", Completions({"jwtgen", "sign", ""})},
        {"decode", Completions({"jwtgen", "decode", "-"})},
        {"verify", Completions({"jwtgen", "verify", ""})},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE("jwtgen " + page.command + " --help");
        const CommandResult run = Jwtgen({page.command, "--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.rfind("Usage: jwtgen " + page.command + " ", 0), 0u) << run.out;
        EXPECT_NE(run.out, overview);
        EXPECT_EQ(Jwtgen({page.command, "-h"}).out, run.out);
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LT(line.size(), 80u) << line;
        EXPECT_EQ(IndentedExitCodes(run.out, "Exit status:"), IndentedExitCodes(overview, "Exit status:"));

        const std::vector<std::string> listed = ListedOptions(run.out);
        EXPECT_EQ(listed, Sorted(page.completed));
        for (const std::string& option : listed)
            EXPECT_NE(overview.find(option), std::string::npos) << option;

        const std::vector<std::string> examples = PageExamples(run.out);
        EXPECT_GE(examples.size(), 2u);
        EXPECT_LE(examples.size(), 3u);
        for (const std::string& example : examples) {
            EXPECT_EQ(example.rfind("jwtgen ", 0), 0u) << example;
            EXPECT_NE((example + " ").find("jwtgen " + page.command + " "), std::string::npos) << example;
            EXPECT_NE(manual.find(example), std::string::npos) << "not in the man page: " << example;
            EXPECT_NE(commandPage.find(example + "\n"), std::string::npos) << "not in doc/command.md: " << example;
        }
    }
    // Signing lists every option of the bare form, and only those.
    std::vector<std::string> bare = Completions({"jwtgen", "-"});
    EXPECT_EQ(ListedOptions(Jwtgen({"sign", "--help"}).out), Sorted(bare));
    // verify's page lists what the man page lists for it, --json among them.
    const std::vector<std::string> verify = ListedOptions(Jwtgen({"verify", "--help"}).out);
    for (const char* option : {"--json", "--secret", "--secret-env", "--key-file", "--leeway", "--quiet"})
        EXPECT_NE(std::find(verify.begin(), verify.end(), option), verify.end()) << option;
    EXPECT_NE(manual.find("jwtgen [sign] [OPTION]..."), std::string::npos);
    EXPECT_NE(commandPage.find("jwtgen [sign] [OPTION]..."), std::string::npos);
    EXPECT_NE(overview.find("Usage: jwtgen [sign] [OPTION]..."), std::string::npos);
}

// jwtgen sign is the bare form by its name: the same token from the same
// options, and the same refusals.
TEST(JwtgenDocs, SignIsTheBareFormByName)
{
    const std::vector<std::string> options{"--secret", "s", "--sub", "alice", "--iat", "1767225600", "-P", "r=x"};
    std::vector<std::string> named{"sign"};
    named.insert(named.end(), options.begin(), options.end());
    std::string bareToken;
    std::string namedToken;
    ASSERT_TRUE(PrintedToken(Jwtgen(options), &bareToken));
    ASSERT_TRUE(PrintedToken(Jwtgen(named), &namedToken));
    EXPECT_EQ(namedToken, bareToken);
    EXPECT_EQ(Jwtgen({"sign", "--alg", "HS256"}).err, Jwtgen({"--alg", "HS256"}).err);
    EXPECT_EQ(Jwtgen({"sign", "--bogus"}).exitCode, 2);
    EXPECT_EQ(Jwtgen({"sign", "--version"}).out, Jwtgen({"--version"}).out);
    // In the completions' offer of subcommands, too.
    const std::vector<std::string> first = Completions({"jwtgen", "s"});
    EXPECT_NE(std::find(first.begin(), first.end(), "sign"), first.end());
    EXPECT_NE(ReadFile(JWTGEN_ZSH_COMPLETION).find("(sign decode verify)"), std::string::npos);
}

// The examples of the pages run as printed, in a directory holding the
// files they name and with the variables they use.
TEST(JwtgenDocs, PageExamplesRunAsPrinted)
{
    TempDir dir;
    fs::copy_file(Key("ec_p256_pkcs8.pem"), dir.path() / "ec.pem");
    fs::copy_file(Key("rsa2048_public.pem"), dir.path() / "public.pem");
    dir.File("claims.json", "{\"role\":\"ops\"}\n");
    setenv("JWT_SECRET", "correct horse battery staple", 1);
    std::string token;
    ASSERT_TRUE(PrintedToken(Jwtgen({"--secret-env", "JWT_SECRET", "--iss", "auth", "--exp", "+1h"}), &token));
    dir.File("token.txt", token + "\n");
    ASSERT_TRUE(PrintedToken(Jwtgen({"--alg", "RS256", "--key-file", Key("rsa2048_pkcs8.pem"), "--exp", "+1h"}), &token));
    setenv("TOKEN", token.c_str(), 1);
    for (const char* command : {"sign", "decode", "verify"}) {
        for (const std::string& example : PageExamples(Jwtgen({command, "--help"}).out)) {
            SCOPED_TRACE(example);
            const std::string shell = "cd '" + dir.path().string() + "' && export PATH='" JWTGEN_COMMAND_DIR
                "':\"$PATH\" && set -o pipefail && " + example;
            const CommandResult run = RunCommand({"/bin/bash", "--norc", "--noprofile", "-c", shell});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out.empty(), example.find(" -q ") != std::string::npos) << run.out;
        }
    }
    unsetenv("JWT_SECRET");
    unsetenv("TOKEN");
}

TEST(JwtgenOutput, VersionIsOneLine)
{
    const CommandResult run = Jwtgen({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The release, then the libraries' releases on the same line.
    EXPECT_EQ(run.out.rfind("jwtgen " JWTGEN_VERSION " (OpenSSL ", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(JwtgenOutput, UnwritableOutputExitsFour)
{
    const CommandResult run = RunCommand({kCommand, "--alg", "none", "--sub", "a"}, "/dev/full");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(OneMessageLine(run.err));
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

// ---------------------------------------------------------------------------

TEST(ExampleHost, SignsATokenThatVerifies)
{
    std::string token;
    ASSERT_TRUE(PrintedToken(RunCommand({JWTGEN_EXAMPLE, kModule}), &token));
    Decoded decoded;
    ASSERT_TRUE(Decode(token, &decoded));
    EXPECT_EQ(decoded.header, R"({"typ":"JWT","alg":"HS256"})");
    EXPECT_EQ(decoded.payload, R"({"admin":true,"sub":"alice"})");
    EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), "demo-secret", decoded.parts.signingInput));
}

TEST(ExampleHost, SaysWhyItExitsWhenTheModuleCannotBeLoaded)
{
    for (const char* example : {JWTGEN_EXAMPLE, JWTGEN_C_EXAMPLE}) {
        SCOPED_TRACE(example);
        const CommandResult missing = RunCommand({example, "/nonexistent/libjwtgen.so"});
        EXPECT_EQ(missing.exitCode, 3);
        EXPECT_NE(missing.err.find("load_module: cannot load /nonexistent/libjwtgen.so: "), std::string::npos)
            << missing.err;
        const CommandResult wrong = RunCommand({example, JWTGEN_NO_FACTORY_MODULE});
        EXPECT_EQ(wrong.exitCode, 3);
        EXPECT_NE(wrong.err.find("has no export CreateJWTGenerator"), std::string::npos) << wrong.err;
        std::string token;
        ASSERT_TRUE(PrintedToken(RunCommand({example, kModule}), &token));
        Decoded decoded;
        ASSERT_TRUE(Decode(token, &decoded));
        EXPECT_EQ(decoded.signature, HmacOf(EVP_sha256(), "demo-secret", decoded.parts.signingInput));
    }
}

// One fenced block of the README: its info string and its text.
struct Fence {
    std::string info;
    std::string text;
};

// The fenced blocks of the section that begins with heading, in order.
std::vector<Fence> SectionFences(const std::string& markdown, const std::string& heading)
{
    std::vector<Fence> fences;
    const size_t start = markdown.find("\n" + heading + "\n");
    if (start == std::string::npos)
        return fences;
    const size_t end = markdown.find("\n## ", start + 1);
    std::istringstream lines(markdown.substr(start, end == std::string::npos ? std::string::npos : end - start));
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            if (!inside)
                fences.push_back({line.substr(3), std::string()});
            inside = !inside;
            continue;
        }
        if (inside)
            fences.back().text += line + "\n";
    }
    return fences;
}

// The Tour as a user pastes it, in a fresh shell in an empty directory:
// every command must run, and each output block shown after a command
// block must be exactly what that block prints.
TEST(Readme, TourRunsAsPastedAndPrintsWhatItShows)
{
    const std::vector<Fence> fences = SectionFences(ReadFile(JWTGEN_README), "## Tour");
    ASSERT_GT(fences.size(), 8u);
    ASSERT_EQ(fences[0].info, "sh");
    const std::string pathLine = "export PATH=\"$PWD/build/default/host:$PATH\"\n";
    ASSERT_EQ(fences[0].text.rfind(pathLine, 0), 0u) << "the Tour must begin with the PATH line";

    const std::string marker = "@@ end of block @@";
    std::string script = "export PATH='" JWTGEN_COMMAND_DIR "':\"$PATH\"\n" + fences[0].text.substr(pathLine.size());
    script += "echo '" + marker + "'\n";
    std::vector<std::string> expected{""};
    for (size_t i = 1; i < fences.size(); ++i) {
        if (fences[i].info == "sh") {
            script += fences[i].text + "echo '" + marker + "'\n";
            expected.push_back("");
        } else if (fences[i].info.empty() && fences[i - 1].info == "sh") {
            expected.back() = fences[i].text;
        }
    }
    TempDir dir;
    setenv("TMPDIR", dir.path().c_str(), 1);
    const std::string shell = "cd '" + dir.path().string() + "' && set -euo pipefail\n" + script;
    const CommandResult run = RunCommand({"/bin/bash", "--norc", "--noprofile", "-c", shell});
    unsetenv("TMPDIR");
    ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << run.out;

    std::vector<std::string> printed;
    size_t from = 0;
    for (size_t at; (at = run.out.find(marker + "\n", from)) != std::string::npos; from = at + marker.size() + 1)
        printed.push_back(run.out.substr(from, at - from));
    ASSERT_EQ(printed.size(), expected.size()) << run.out;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (!expected[i].empty()) {
            EXPECT_EQ(printed[i], expected[i]) << "command block " << i;
        }
    }
}

TEST(ExampleHost, ReadmeShowsItVerbatim)
{
    const std::string example = ReadFile(JWTGEN_EXAMPLE_SOURCE);
    ASSERT_FALSE(example.empty());
    EXPECT_NE(ReadFile(JWTGEN_README).find("```c\n" + example + "```\n"), std::string::npos)
        << "README.md no longer shows examples/load_module.c as it is";
}

} // namespace
} // namespace jwtgen_test
