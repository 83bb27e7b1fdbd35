// jwtgen verify, and decode of the tokens other makers write, tested as a
// user runs them: the built command, tokens made at test time by PyJWT and
// by npm's jose and jsonwebtoken, and keys from tests/keys.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "jws/algorithms.h"
#include "published_vectors.h"
#include "run_command.h"
#include "support/verify.h"

namespace {

namespace fs = std::filesystem;
using jwtgen_test::CommandResult;
using jwtgen_test::RunCommand;
using namespace jwtgen_test;

// PeerKey hands this to verify for every HS token of the peers, so it must stay equal to the
// secret their scripts sign with. Changing it on one side alone turns each HS case of the valid
// and expired tests into a MAC mismatch.
const std::string kPeerSecret = "peer secret, shared by every maker";
// Read once at start-up and passed to both peer scripts, so their tokens' times are all reckoned
// from one instant. The command under test still reads its own clock unless a case gives --now.
const int64_t kNow = static_cast<int64_t>(time(nullptr));

std::string KeyPath(const std::string& name) { return std::string(JWTGEN_TEST_KEYS) + "/" + name; }

// Runs "jwtgen verify" with args and returns its exit status and both outputs. Standard input is
// /dev/null by default, so a case that gives no token ends at once instead of waiting on the
// terminal the tests were started from.
CommandResult Verify(std::vector<std::string> args, const std::string& stdinPath = "/dev/null")
{
    // args is the function's own copy, so the insertion at its front leaves the caller's vector as
    // it was. The command's path has to come first, then the subcommand, then the options.
    args.insert(args.begin(), {JWTGEN_COMMAND, "verify"});
    return RunCommand(args, "", stdinPath);
}

// The same for "jwtgen decode", which takes no key and checks no signature. Tests run it beside
// Verify to compare what the two say of one token.
CommandResult Decode(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null")
{
    std::vector<std::string> argv{JWTGEN_COMMAND, "decode"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, "", stdinPath);
}

// A directory of the run's own, removed when the run ends.
struct RunDirectory {
    // The process id in the name keeps two test programs running at the same time from writing
    // over each other's files.
    fs::path path = fs::temp_directory_path() / ("jwtgen-verify-" + std::to_string(getpid()));
    ~RunDirectory() { fs::remove_all(path); }
};

// A file in it, written anew.
std::string TempFile(const std::string& name, const std::string& contents)
{
    // Made at the first call and destroyed when the program exits, so files stay in place for
    // every test of the run. A name used again is overwritten, which is how the table tests reuse
    // one path such as case.jwks for row after row.
    static const RunDirectory dir;
    // Does nothing when the directory is already there, so it can be called each time.
    fs::create_directories(dir.path);
    const fs::path path = dir.path / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path reaches a command that reads the file. An existing file is cut to nothing first.
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

// The key options that verify a token of alg from the peers' keys.
std::vector<std::string> PeerKey(const std::string& alg)
{
    // Keys of two letters stand for a whole family that shares one key. The ES algorithms are
    // listed by their full names, because each of them is tied to a curve of its own and so needs
    // its own file.
    const std::map<std::string, std::string> publicKeys = {
        {"RS", "rsa2048_public.pem"}, {"PS", "rsa2048_public.pem"}, {"Ed", "ed25519_public.pem"},
        {"ES256", "ec_p256_public.pem"}, {"ES384", "ec_p384_public.pem"}, {"ES512", "ec_p521_public.pem"}};
    // The three HS algorithms share one secret and never reach the map.
    if (alg.compare(0, 2, "HS") == 0)
        return {"--secret", kPeerSecret};
    // The two-letter prefix is tried first, then the whole name: "PS384" finds "PS" and gets the
    // RSA key, while "ES384" finds no "ES" and is looked up as itself, giving the P-384 key. An
    // algorithm in neither form must not be passed, since the iterator is used without a check.
    const auto key = publicKeys.count(alg.substr(0, 2)) != 0 ? publicKeys.find(alg.substr(0, 2)) : publicKeys.find(alg);
    return {"--key-file", KeyPath(key->second)};
}

// Joins two argument lists, args first. The first is taken by value, so a test can keep one base
// list and extend it differently for each run.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// An executable of that name on PATH, or empty.
std::string OnPath(const std::string& name)
{
    // getenv returns null when PATH is unset. The empty string put in its place makes the loop
    // below run zero times, and the result is empty.
    const char* path = getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    // Walks the entries in order and returns the first match, as a shell would. "/usr/bin::/bin"
    // yields "/usr/bin", an empty entry that is skipped, and "/bin".
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

// One record of a peer script's output. Beside the kinds named below, tests ask for "longsalt",
// "othermgf" and "jwks"; in a "jwks" record the token field holds the text of a whole JWK Set. No
// field may contain white space, because RunPeerScript splits on it.
struct PeerToken {
    std::string maker;  // pyjwt, jose, jsonwebtoken, hand
    std::string kind;   // valid, expired, confused
    std::string alg;
    std::string token;
};

// Runs a peer script and reads its "maker kind alg token" lines.
::testing::AssertionResult RunPeerScript(const std::vector<std::string>& argv, std::vector<PeerToken>* tokens)
{
    // argv needs at least two elements, the interpreter and the script, because the failure
    // message names argv[1].
    const CommandResult run = RunCommand(argv);
    if (run.exitCode != 0)
        return ::testing::AssertionFailure() << argv[1] << " exited " << run.exitCode << ": " << run.err;
    std::istringstream lines(run.out);
    // Reads four words at a time and stops at the first record that is not complete. A white space
    // inside a field, such as a key set printed with spaces, would shift every field after it.
    for (PeerToken token; lines >> token.maker >> token.kind >> token.alg >> token.token;)
        tokens->push_back(token);
    return ::testing::AssertionSuccess();
}

// The peers' tokens, made once for the whole run. The makers are
// installed by scripts/install-deps.sh; a machine without the language
// itself skips, with the reason.
class PeerTokens : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite, and the results stay in the
    // static members. An absent interpreter is noted in s_missing and leads to a skip; a script
    // that runs and fails is kept in s_made and fails each test. The two must not be mixed, or a
    // broken peer would pass as an absent one.
    static void SetUpTestSuite()
    {
        const std::string scripts = JWTGEN_PEER_SCRIPTS;
        const std::string now = std::to_string(kNow);
        // The system's python3 is preferred to one found on PATH, since the python3-jwt package
        // installs PyJWT for the system's interpreter and another python3 may not see it.
        const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : OnPath("python3");
        if (python.empty())
            s_missing += "python3 is not installed (PyJWT's tokens are not tested); ";
        else if (s_made)
            s_made = RunPeerScript({python, scripts + "/peer_tokens.py", JWTGEN_TEST_KEYS, now}, &s_tokens);
        const std::string node = OnPath("node");
        // The second script runs only while s_made still holds success. Without that test, a good
        // run of node would overwrite the failure of python and hide it.
        if (node.empty())
            s_missing += "node is not installed (jose's and jsonwebtoken's tokens are not tested); ";
        else if (s_made)
            s_made = RunPeerScript({node, scripts + "/peer_tokens.mjs", JWTGEN_NODE_MODULES, JWTGEN_TEST_KEYS, now},
                &s_tokens);
    }

    // Runs before each test with three outcomes: a failed script fails the test, no tokens at all
    // skips it, and tokens from only some makers let it run with a note. After a fatal failure or
    // a skip here GoogleTest does not run the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(s_made) << "; a peer could not make its tokens: scripts/install-deps.sh installs python3-jwt, "
                               "and jose and jsonwebtoken into " JWTGEN_NODE_MODULES;
        // Only when no maker gave anything. With node present and python absent the list is not
        // empty, so tests that need python's tokens must check for them and skip by themselves.
        if (s_tokens.empty())
            GTEST_SKIP() << s_missing;
        if (!s_missing.empty())
            std::cerr << "note: " << s_missing << "\n";
    }

    // Copies the records of one kind, in the order the scripts wrote them. An empty result is
    // possible, and a loop over it asserts nothing; tests that take front() therefore check for
    // empty first.
    static std::vector<PeerToken> Tokens(const std::string& kind)
    {
        std::vector<PeerToken> chosen;
        for (const PeerToken& token : s_tokens) {
            if (token.kind == kind)
                chosen.push_back(token);
        }
        return chosen;
    }

    // Filled by both scripts, python's records before node's, and only read after SetUpTestSuite.
    static std::vector<PeerToken> s_tokens;
    // Starts as success, so a machine with neither language reaches the skip in SetUp and not the
    // failure before it.
    static ::testing::AssertionResult s_made;
    // One phrase for each absent language, each ending in "; " so that two can follow one another
    // in a skip message.
    static std::string s_missing;
};

std::vector<PeerToken> PeerTokens::s_tokens;
::testing::AssertionResult PeerTokens::s_made = ::testing::AssertionSuccess();
std::string PeerTokens::s_missing;

// Every algorithm of the table but none, as a maker signs them.
std::set<std::string> SignedAlgorithms(const std::string& maker)
{
    std::set<std::string> names;
    // The expected names come from the command's own table and not from a list kept here. An
    // algorithm added to kAlgorithms makes the verify test below fail until the peers sign with it
    // too.
    for (const JWT::Jws::Algorithm& algorithm : JWT::Jws::kAlgorithms) {
        const bool eddsa = algorithm.family == JWT::Jws::Family::EdDsa;
        // Leaves out the entry that makes no signature, and EdDSA for the one maker that does not
        // sign it.
        if (algorithm.family != JWT::Jws::Family::None && !(eddsa && maker == "jsonwebtoken"))
            names.insert(algorithm.name);
    }
    return names;
}

// Each token is verified with just its own algorithm allowed and three expected claims given, so
// the peers must write "iss", "sub" and "aud" with exactly these values.
TEST_F(PeerTokens, EveryMakersTokensOfEveryAlgorithmVerify)
{
    // Collects which algorithms each maker really delivered. Without the comparison at the end, a
    // script that stopped writing one algorithm would shorten the loop and the test would still
    // pass.
    std::map<std::string, std::set<std::string>> makers;
    for (const PeerToken& token : Tokens("valid")) {
        SCOPED_TRACE(token.maker + " " + token.alg);
        const CommandResult run = Verify(With({"--alg", token.alg, "--iss", "peer", "--sub", "alice", "--aud", "api",
            token.token}, PeerKey(token.alg)));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A successful verify writes its verdict to standard output and leaves standard error
        // empty; only --json moves the verdict to standard error.
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("The signature is valid: " + token.alg + " with "), std::string::npos) << run.out;
        // Header parameters of the maker's own are accepted and shown.
        EXPECT_NE(run.out.find("\"kid\": \"k-" + token.alg + "\""), std::string::npos) << run.out;
        makers[token.maker].insert(token.alg);
    }
    // jsonwebtoken signs no EdDSA.
    for (const auto& maker : makers)
        EXPECT_EQ(maker.second, SignedAlgorithms(maker.first)) << maker.first;
}

// Proves that expiry is the sole reason for the refusal: the same arguments fail as they are, then
// pass once two hours are forgiven or the clock is set back by two.
TEST_F(PeerTokens, ExpiredOnesDoNotUnlessTheLeewayOrTheClockSaysSo)
{
    for (const PeerToken& token : Tokens("expired")) {
        SCOPED_TRACE(token.maker + " " + token.alg);
        // Kept as one list so the three runs differ in nothing but the option added at the end.
        const std::vector<std::string> args = With({"--alg", token.alg, token.token}, PeerKey(token.alg));
        const CommandResult run = Verify(args);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("the token is not valid: the token expired at "), std::string::npos) << run.err;
        // Both ways give two hours, so the peers' expired tokens must have ended less than two
        // hours before the command runs. A script that moved the expiry further back would break
        // these two lines and not the refusal above.
        EXPECT_EQ(Verify(With(args, {"--leeway", "2h"})).exitCode, 0);
        EXPECT_EQ(Verify(With(args, {"--now", "-2h"})).exitCode, 0);
    }
}

// One changed byte anywhere: in the payload (a claim rewritten, the
// signature kept) or in the signature.
TEST_F(PeerTokens, TamperedOnesDoNot)
{
    for (const PeerToken& token : Tokens("valid")) {
        SCOPED_TRACE(token.maker + " " + token.alg);
        TokenParts parts;
        // An assertion that ends the test, because the parts are used below without another check.
        ASSERT_TRUE(SplitToken(token.token, &parts));
        std::string payload;
        ASSERT_TRUE(Base64UrlDecode(parts.payload, &payload));
        const size_t alice = payload.find("alice");
        ASSERT_NE(alice, std::string::npos);
        // "mallo" has the five letters of "alice", so the payload keeps its length and is still
        // valid JSON. The refusal can then come only from the signature and not from a payload
        // that fails to parse.
        payload.replace(alice, 5, "mallo");
        std::string signature;
        ASSERT_TRUE(Base64UrlDecode(parts.signature, &signature));
        // Flips the lowest bit of the middle byte, which is sure to change it. A 32-byte MAC
        // changes at index 16, and a 64-byte ES256 signature at index 32, the first byte of S. The
        // length stays right, so the check gets as far as the comparison.
        signature[signature.size() / 2] = static_cast<char>(signature[signature.size() / 2] ^ 0x01);
        // Two tokens, each with one part changed: the new payload under the old signature, then
        // the old signing input under the new signature.
        for (const std::string& tampered : {parts.header + "." + Base64UrlEncode(payload) + "." + parts.signature,
                 parts.signingInput + "." + Base64UrlEncode(signature)}) {
            const CommandResult run = Verify(With({"--alg", token.alg, tampered}, PeerKey(token.alg)));
            EXPECT_EQ(run.exitCode, 5);
            EXPECT_EQ(run.out, "");
            // The words common to "the MAC does not match" and "the signature does not match", so
            // one check serves the HS algorithms and the others.
            EXPECT_NE(run.err.find("does not match"), std::string::npos) << run.err;
        }
    }
}

// The algorithm-confusion forgery: an HS256 token MACed with the RS256
// public key's PEM text, which a verifier taking "alg" from the header and
// the key from its RS256 configuration would accept.
TEST_F(PeerTokens, TheConfusionForgeryDoesNot)
{
    const std::vector<PeerToken> forged = Tokens("confused");
    if (forged.empty())
        GTEST_SKIP() << "the forgery is made by the python script: " << s_missing;
    const std::string publicKey = KeyPath("rsa2048_public.pem");
    // Status 5 blames the token and 2 the arguments. Where RS256 is listed the public key is a
    // proper key, so the forged token is at fault; with HS256 alone the PEM given as a secret is
    // itself the mistake. The last row needs --keep-newline because the final newline of a key
    // file is otherwise dropped, and the forgery was MACed over the file's whole text.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--alg", "RS256", "--key-file", publicKey}, 5, "signed with HS256, which --alg RS256 does not allow"},
        {{"--alg", "RS256,HS256", "--key-file", publicKey}, 5, "a public key is never used as one"},
        {{"--alg", "HS256", "--key-file", publicKey}, 2, "holds a PEM block, which is never taken as an HMAC secret"},
        {{"--alg", "HS256", "--secret=" + ReadTestKey("rsa2048_public.pem")}, 2, "--secret holds a PEM block"},
        // Only when the user insists that the text is a shared secret.
        {{"--alg", "HS256", "--key-file", publicKey, "--secret-is-text", "--keep-newline"}, 0, ""},
    };
    for (const auto& c : cases) {
        // The number of arguments is part of the trace because two rows agree in both words: HS256
        // with --key-file appears once with four arguments and once with six.
        SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + std::to_string(c.args.size()));
        const CommandResult run = Verify(With(c.args, {forged.front().token}));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // A row with an empty message passes this for any output, because an empty string is found
        // at position 0. For those rows the exit status is the whole check.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("BEGIN"), std::string::npos) << "the key text is never quoted: " << run.err;
    }
}

// RSASSA-PSS signatures that are genuine, as OpenSSL checks them, but not
// PS256's (RFC 7518 3.5): a salt longer than the digest, and MGF1 on SHA-1.
TEST_F(PeerTokens, PssWithAnotherSaltOrMaskDigestDoesNot)
{
    const std::vector<PeerToken> longSalt = Tokens("longsalt");
    const std::vector<PeerToken> otherMgf = Tokens("othermgf");
    // Both kinds come from the python script, so a run with node's tokens alone gets past SetUp
    // and is skipped here.
    if (longSalt.empty() || otherMgf.empty())
        GTEST_SKIP() << "the tokens are made by the python script: " << s_missing;
    for (const PeerToken& token : {longSalt.front(), otherMgf.front()}) {
        SCOPED_TRACE(token.kind);
        // The header's algorithm is the one allowed and the key is the right one, so the salt
        // length or the mask digest is all that is left to refuse.
        const CommandResult run = Verify(With({"--alg", "PS256", token.token}, PeerKey("PS256")));
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find("the signature does not match"), std::string::npos) << run.err;
    }
}

// jwtgen signs only what the module signs: the module's algorithm codes are
// fixed, so PS* and EdDSA are refused, with what verify takes.
TEST(JwtgenVerify, SigningRefusesWhatOnlyVerifyChecks)
{
    // "ps512" in small letters shows that --alg ignores case on the command line. The "alg" in a
    // token's header does not get that leniency, as the "hs256" row of a later test shows.
    for (const char* alg : {"PS256", "PS384", "ps512", "EdDSA"}) {
        SCOPED_TRACE(alg);
        // Each algorithm gets a private key of the type it needs, so the refusal is about the
        // algorithm and cannot come from an unfit key.
        const CommandResult run = RunCommand({JWTGEN_COMMAND, "sign", "--alg", alg, "--key-file",
            KeyPath(std::string(alg) == "EdDSA" ? "ed25519_pkcs8.pem" : "rsa2048_pkcs8.pem")});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "");
        // The text is checked only up to the first name of the list, so the list of algorithms
        // that can sign may grow without a change here.
        EXPECT_NE(run.err.find("which jwtgen verify checks but the module does not sign; sign with one of none, "),
            std::string::npos) << run.err;
    }
}

// The keys as other makers publish them, a JWK Set of public keys and the
// oct secret: each maker's tokens verify against each maker's set, by
// their "kid", and by their algorithm alone when they name no key.
TEST_F(PeerTokens, EveryMakersTokensVerifyAgainstEveryMakersKeySet)
{
    const std::vector<PeerToken> sets = Tokens("jwks");
    if (sets.empty())
        GTEST_SKIP() << "the key sets are written by the peer scripts: " << s_missing;
    // Pairs every set with every token, so one maker's way of writing a JWK is tried against the
    // signatures of the others. With both languages present this is by far the largest number of
    // command runs in the suite.
    for (const PeerToken& set : sets) {
        // The token field of a "jwks" record is the set's own text, written out as a file for
        // --jwks.
        const std::string file = TempFile(set.maker + ".jwks", set.token);
        for (const PeerToken& token : Tokens("valid")) {
            SCOPED_TRACE(set.maker + "'s set, " + token.maker + " " + token.alg);
            const CommandResult run = Verify({"--alg", token.alg, "--jwks", file, token.token});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            // The peers name their keys "k-" and the algorithm, so the printed "kid" proves which
            // key was picked and not merely that some key fitted.
            EXPECT_NE(run.out.find("(\"kid\" \"k-" + token.alg + "\")"), std::string::npos) << run.out;
        }
        // PyJWT's expired tokens name no "kid": the one key for the algorithm is taken.
        for (const PeerToken& token : Tokens("expired")) {
            SCOPED_TRACE(set.maker + "'s set, expired " + token.maker + " " + token.alg);
            // The clock goes back two hours because these tokens have expired. With -q only the
            // exit status matters.
            EXPECT_EQ(Verify({"--alg", token.alg, "--jwks", file, "--now", "-2h", "-q", token.token}).exitCode, 0);
        }
    }
}

// What other makers write, decode shows: an integer beyond 64 bits as
// written, and a real in its shortest form.
TEST_F(PeerTokens, DecodeShowsWhatTheyWrite)
{
    // Turns a silent pass into a skip: with node's tokens alone the list is not empty, SetUp lets
    // the test run, and the loop passes over every record without asserting anything.
    bool seen = false;
    for (const PeerToken& token : Tokens("valid")) {
        if (token.maker != "pyjwt")
            continue;
        SCOPED_TRACE(token.alg);
        const CommandResult run = Decode({token.token});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The number is 2 to the power 70, beyond both signed and unsigned 64-bit integers, so a
        // reader that kept integers in 64 bits could not print these digits. The comma is part of
        // the check: another member follows this one.
        EXPECT_NE(run.out.find("\"big\": 1180591620717411303424,\n"), std::string::npos) << run.out;
        // No comma before the line end, so "ratio" must be the last member of the payload. The
        // short form 0.1 would fail if the real were printed with all 17 digits.
        EXPECT_NE(run.out.find("\"ratio\": 0.1\n"), std::string::npos) << run.out;
        seen = true;
    }
    if (!seen)
        GTEST_SKIP() << s_missing;
}

// ---------------------------------------------------------------------------
// Tokens jwtgen signs, checked by jwtgen verify.

std::string Signed(const std::vector<std::string>& args)
{
    // Signing needs no subcommand: the options follow the command's name directly.
    std::vector<std::string> argv{JWTGEN_COMMAND};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult run = RunCommand(argv);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. After a failed signing the caller goes on with whatever came out, and its own checks
    // fail as well.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The token is the first line of the output. If there is no line end, find gives npos and
    // substr returns everything.
    return run.out.substr(0, run.out.find('\n'));
}

// Joins two texts into an unsecured token without looking at them. Tests can thus write what a
// signer would refuse: a name given twice, "hs256" in small letters, a payload that is not JSON.
// The last dot leaves the signature part empty, as "alg" none needs.
std::string Unsigned(const std::string& header, const std::string& payload)
{
    return Base64UrlEncode(header) + "." + Base64UrlEncode(payload) + ".";
}

// Ties verify's output to decode's, so a change in how one of them prints a token has to be made
// in the other too.
TEST(JwtgenVerify, SignThenVerifyPrintsTheTokenAsDecodeDoes)
{
    const std::string token = Signed({"--alg", "ES256", "--key-file", KeyPath("ec_p256_pkcs8.pem"), "--sub", "alice",
        "--exp", "+1h"});
    // The public key and two encodings of the private key are all files of one key pair, so each
    // must accept the same signature.
    for (const char* key : {"ec_p256_public.pem", "ec_p256_pkcs8.pem", "ec_p256_traditional.pem"}) {
        SCOPED_TRACE(key);
        const CommandResult run = Verify({"--alg", "ES256", "--key-file", KeyPath(key), token});
        const CommandResult decoded = Decode({token});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Takes decode's output up to its closing sentence, which verify replaces with its
        // verdict. Should that sentence change, rfind gives npos, the whole output is compared,
        // and the next check fails.
        const std::string shown = decoded.out.substr(0, decoded.out.rfind("The signature was not checked."));
        EXPECT_EQ(run.out.substr(0, shown.size()), shown);
        EXPECT_NE(run.out.find("The signature is valid: ES256 with an EC key on P-256; its times hold at "),
            std::string::npos) << run.out;
    }
    const CommandResult json = Verify({"--alg", "ES256", "--key-file", KeyPath("ec_p256_public.pem"), "--json", token});
    EXPECT_EQ(json.exitCode, 0);
    // With --json standard output must be exactly decode's JSON, so a program can parse it. The
    // verdict goes to standard error, as the next check shows.
    EXPECT_EQ(json.out, Decode({"--json", token}).out);
    // rfind with position 0 tests only the very start of the text, so this asks for "begins with".
    EXPECT_EQ(json.err.rfind("jwtgen: verify: the signature is valid: ES256", 0), 0u) << json.err;
    const CommandResult quiet = Verify({"--alg", "ES256", "--key-file", KeyPath("ec_p256_public.pem"), "-q", token});
    EXPECT_EQ(quiet.exitCode, 0);
    // Joined so that one check covers both outputs: under -q a valid token prints nothing at all.
    EXPECT_EQ(quiet.out + quiet.err, "");
}

// A certificate for rsa2048_pkcs8.pem, made by openssl as the file name;
// empty when openssl could not make it.
std::string MadeCertificate(const std::string& name)
{
    // The empty file only makes sure that the run's directory exists and gives the path; openssl
    // then writes over it.
    const std::string certificate = TempFile(name, "");
    // A self-signed certificate for the key, valid for one day from now. -subj supplies the name,
    // without which openssl would ask for it on the terminal.
    const CommandResult made = RunCommand({"/usr/bin/openssl", "req", "-x509", "-new", "-key",
        KeyPath("rsa2048_pkcs8.pem"), "-subj", "/CN=jwtgen test", "-days", "1", "-out", certificate});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return made.exitCode == 0 ? certificate : std::string();
}

// One RS384 token is checked with four files that hold the same RSA key: a certificate, two
// private forms and the public one. A user can therefore give whichever file is at hand.
TEST(JwtgenVerify, ACertificateOrAPrivateKeyGivesItsPublicKey)
{
    const std::string token = Signed({"--alg", "RS384", "--key-file", KeyPath("rsa2048_pkcs8.pem"), "--sub", "a"});
    const std::string certificate = MadeCertificate("certificate.pem");
    ASSERT_FALSE(certificate.empty());
    for (const std::string& key : {certificate, KeyPath("rsa2048_pkcs8.pem"), KeyPath("rsa2048_traditional.pem"),
             KeyPath("rsa2048_public.pem")}) {
        SCOPED_TRACE(key);
        const CommandResult run = Verify({"--alg", "RS384", "--key-file", key, "-q", token});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

// The header's "alg" is only compared with the list in --alg and never chooses by itself how the
// token is checked. Rows with status 0 show the list may name several algorithms, in either case,
// and that none passes only when listed, even beside a secret.
TEST(JwtgenVerify, TheHeaderAlgorithmMustBeListedAndFitTheKey)
{
    // Without --alg the command signs with HS256, which the rows below rely on.
    const std::string hs256 = Signed({"--secret", "s", "--sub", "a"});
    const std::string none = Unsigned(R"({"alg":"none"})", R"({"sub":"a"})");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--alg", "HS256", "--secret", "s", hs256}, 0, ""},
        {{"--alg", "hs512,HS256", "--secret", "s", hs256}, 0, ""},
        {{"--alg", "HS384", "--secret", "s", hs256}, 5, "signed with HS256, which --alg HS384 does not allow"},
        {{"--alg", "none", none}, 0, ""},
        {{"--alg", "HS256", "--secret", "s", none}, 5, "signed with none, which --alg HS256 does not allow"},
        {{"--alg", "HS256,none", "--secret", "s", none}, 0, ""},
        {{"--alg", "none", hs256}, 5, "signed with HS256, which --alg none does not allow"},
        {{"--alg", "HS256", "--secret", "s", Unsigned(R"({"alg":"hs256"})", "{}")}, 5, "case-sensitive"},
        {{"--alg", "HS256", "--secret", "s", Unsigned(R"({"typ":"JWT"})", "{}")}, 5, "no \"alg\""},
        {{"--alg", "none", Unsigned(R"({"alg":"none","crit":["exp"]})", "{}")}, 5, "\"crit\""},
        {{"--alg", "none", Base64UrlEncode(R"({"alg":"none"})") + ".e30.c2ln"}, 5, "yet carries a signature"},
        {{"--alg", "none", Unsigned(R"({"alg":"none","alg":"HS256"})", "{}")}, 5, "more than once"},
        {{"--alg", "none", Unsigned(R"({"alg":"none"})", R"({"sub":"a","sub":"b"})")}, 5, "more than once"},
    };
    for (const auto& c : cases) {
        // Many rows share the same --alg, so the row's index, found by subtracting the array's
        // start from the address of c, tells them apart. This works because c is a reference into
        // the array and not a copy.
        SCOPED_TRACE(c.args[1] + " " + std::to_string(&c - cases));
        const CommandResult run = Verify(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// An ECDSA signature is R||S of exactly its curve's width: not DER, and not
// padded, even where libcrypto would accept what they encode.
TEST(JwtgenVerify, AnEcdsaSignatureHasExactlyItsWidth)
{
    const std::string token = Signed({"--alg", "ES256", "--key-file", KeyPath("ec_p256_pkcs8.pem")});
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    std::string raw;
    ASSERT_TRUE(Base64UrlDecode(parts.signature, &raw));
    // 32 bytes of R and 32 of S. The slices below depend on it, so a different size ends the test
    // here.
    ASSERT_EQ(raw.size(), 64u);
    const std::vector<std::string> args{"--alg", "ES256", "--key-file", KeyPath("ec_p256_public.pem")};
    // Shows that the signature is good before it is re-encoded; otherwise the refusals below would
    // prove nothing.
    EXPECT_EQ(Verify(With(args, {token})).exitCode, 0);
    // R and S as DER INTEGERs, each with the leading zero DER may need.
    auto integer = [](const std::string& half) {
        // A DER INTEGER is signed, so a half whose first bit is set would read as negative. A half
        // that begins with 0x9c gets a zero byte in front and becomes 33 bytes, written as 02 21
        // 00 9c and so on; one that begins with 0x1c stays at 32, after 02 20.
        const std::string value = (static_cast<unsigned char>(half[0]) & 0x80) != 0 ? std::string(1, '\0') + half : half;
        return std::string{'\x02', static_cast<char>(value.size())} + value;
    };
    const std::string body = integer(raw.substr(0, 32)) + integer(raw.substr(32));
    // One length byte is enough, since DER's short form holds up to 127 and the body is at most
    // twice 35, or 70 bytes. The whole is 70 to 72 bytes long.
    const std::string der = std::string{'\x30', static_cast<char>(body.size())} + body;
    // Each half with a zero in front, 66 bytes in all. The numbers are unchanged, so a reader that
    // converted the halves to integers without looking at the width would accept it.
    const std::string padded = std::string(1, '\0') + raw.substr(0, 32) + std::string(1, '\0') + raw.substr(32);
    // The four sizes are 70 to 72, 66, 63 and 65 bytes. The last two miss the right width by one
    // on each side.
    for (const std::string& signature : {der, padded, raw.substr(0, 63), raw + std::string(1, '\0')}) {
        SCOPED_TRACE(signature.size());
        const CommandResult run = Verify(With(args, {parts.signingInput + "." + Base64UrlEncode(signature)}));
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find("where a signature on P-256 is exactly 64 (R and S, not DER)"), std::string::npos)
            << run.err;
    }
}

// Keys refused as when signing: short RSA, curves that do not fit, other
// key types, and a PEM or JWK given as an HMAC secret.
TEST(JwtgenVerify, UnfitKeysAreUsageErrors)
{
    // An HS256 token, though most rows allow some other algorithm. That the status is 2 and not 5
    // shows the key and the options are judged before the token's algorithm.
    const std::string token = Signed({"--secret", "s"});
    const std::string jwk = R"({"kty":"oct","k":"c2VjcmV0"})";
    // The rows cover keys too short, on another curve, of another type or encrypted, secrets that
    // are really keys, and options that are wrong in themselves. Each message has to name the
    // cause, not just refuse.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--alg", "RS256", "--key-file", KeyPath("rsa1024_pkcs8.pem")}, "an RSA key of 1024 bits, too short"},
        {{"--alg", "ES256", "--key-file", KeyPath("ec_p384_public.pem")}, "ES256 needs a key on P-256"},
        {{"--alg", "ES512", "--key-file", KeyPath("ec_secp256k1_public.pem")}, "ES512 needs a key on P-521"},
        {{"--alg", "RS256", "--key-file", KeyPath("ec_p256_public.pem")}, "RS256 needs an RSA public key"},
        {{"--alg", "ES256", "--key-file", KeyPath("ed25519_pkcs8.pem")}, "the key is an Ed25519 key; ES256 needs an EC"},
        {{"--alg", "EdDSA", "--key-file", KeyPath("ec_p256_public.pem")}, "EdDSA needs an Ed25519 public key"},
        {{"--alg", "PS256", "--key-file", KeyPath("rsa1024_pkcs8.pem")}, "an RSA key of 1024 bits, too short"},
        {{"--alg", "PS256", "--key-file", KeyPath("rsa_pss_pkcs8.pem")}, "a key of type RSA-PSS"},
        {{"--alg", "RS256", "--key-file", KeyPath("rsa2048_encrypted_pkcs8.pem")}, "is encrypted"},
        {{"--alg", "RS256", "--secret", "s"}, "--alg lists no HS algorithm"},
        {{"--alg", "HS256", "--key-file", KeyPath("ec_p256_pkcs8.pem")}, "never taken as an HMAC secret"},
        {{"--alg", "HS256", "--secret", jwk}, "--secret holds a JWK"},
        {{"--alg", "HS256"}, "verify needs the key"},
        {{"--secret", "s"}, "verify needs --alg"},
        {{"--alg", "none", "--secret", "s"}, "allows only none"},
        {{"--alg", "HS257", "--secret", "s"}, "\"HS257\" is no algorithm"},
        {{"--alg", "HS256", "--secret", "s", "--leeway", "-5"}, "not a length of time"},
        {{"--alg", "HS256", "--secret", "s", "--now", "soon"}, "not a time"},
        {{"--alg", "HS256", "--secret", "s", "--kid", "x"}, "verify: unknown option --kid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandResult run = Verify(With(c.args, {token}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The "k" value of the JWK above is the secret, so the message may say that a JWK was
        // given but must not repeat it.
        EXPECT_EQ(run.err.find("c2VjcmV0"), std::string::npos) << run.err;
    }
    // The way round the refusal: with --secret-is-text on both sides, the JWK's text as it stands
    // is the HMAC secret for signing and for verifying.
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret", jwk, "--secret-is-text", "-q", Signed({"--secret", jwk,
        "--secret-is-text"})}).exitCode, 0);
}

// Checks the limits of "exp" and "nbf" to the second, then how --iss, --sub and --aud compare with
// the token.
TEST(JwtgenVerify, TimesAndExpectedClaims)
{
    // "aud" is an array, so --aud web has to match one element of it. The two round times leave a
    // wide span in which only the claims can decide.
    const std::string token = Signed({"--secret", "s", "--iss", "me", "--sub", "alice", "--json",
        R"({"aud":["api","web"]})", "--nbf", "1000000000", "--exp", "2000000000", "--iat", "1000000000"});
    // "exp" is the first second at which the token is no longer good: 1999999999 passes and
    // 2000000000 fails, while a leeway of 1 moves it back to passing. "nbf" is the first good
    // second, so 999999999 fails by one and a leeway of one second is enough. "ap" does not match
    // "api": a claim is compared whole and not by its beginning.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--now", "1500000000"}, 0, ""},
        {{"--now", "1999999999", "--iss", "me", "--sub", "alice", "--aud", "web"}, 0, ""},
        {{"--now", "2000000000"}, 5, "the token expired at 2033-05-18T03:33:20Z (\"exp\")"},
        {{"--now", "2000000000", "--leeway", "1"}, 0, ""},
        {{"--now", "999999999"}, 5, "not valid before 2001-09-09T01:46:40Z (\"nbf\")"},
        {{"--now", "999999999", "--leeway", "1s"}, 0, ""},
        {{"--now", "1500000000", "--iss", "you"}, 5, "\"iss\" does not hold the value --iss gives"},
        {{"--now", "1500000000", "--sub", "bob"}, 5, "\"sub\" does not hold"},
        {{"--now", "1500000000", "--aud", "ap"}, 5, "\"aud\" does not hold"},
        {{"--now", "1500000000", "--aud", "api", "--aud", "web"}, 2, "--aud is given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + std::to_string(&c - cases));
        // The token comes before the row's options, so every row also shows that options may
        // follow it.
        const CommandResult run = Verify(With({"--alg", "HS256", "--secret", "s", "-q", token}, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // This token carries no "aud". A claim the user expects must be present, so its absence is a
    // refusal and not a check left out.
    const CommandResult absent = Verify({"--alg", "HS256", "--secret", "s", "--aud", "api", Signed({"--secret", "s"})});
    EXPECT_EQ(absent.exitCode, 5);
    EXPECT_NE(absent.err.find("\"aud\" is absent"), std::string::npos) << absent.err;
    // Once --sub is given the payload must be a JSON object, because there is nothing to compare
    // otherwise.
    const CommandResult text = Verify({"--alg", "none", "--sub", "a", Unsigned(R"({"alg":"none"})", "plain")});
    EXPECT_EQ(text.exitCode, 5);
    EXPECT_NE(text.err.find("the payload is not a JSON object of claims"), std::string::npos) << text.err;
    // A claim is compared whole: what follows a "\u0000" counts.
    const std::string nul = Unsigned(R"({"alg":"none"})", R"({"sub":"a\u0000b"})");
    // A comparison as C strings would stop at the zero byte, see "a", and accept the token.
    const CommandResult cut = Verify({"--alg", "none", "--sub", "a", nul});
    EXPECT_EQ(cut.exitCode, 5);
    EXPECT_NE(cut.err.find("\"sub\" does not hold"), std::string::npos) << cut.err;
    // With no --sub the same token is valid, so the refusal above came from the comparison and not
    // from the zero byte. The value is printed with its escape, not cut at "a".
    const CommandResult whole = Verify({"--alg", "none", nul});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_NE(whole.out.find(R"("sub": "a\u0000b")"), std::string::npos) << whole.out;
    // An "exp" of the wrong type refuses the token. Ignoring it would let a token with an
    // unreadable expiry live forever.
    const CommandResult notNumber = Verify({"--alg", "none", Unsigned(R"({"alg":"none"})", R"({"exp":"soon"})")});
    EXPECT_EQ(notNumber.exitCode, 5);
    EXPECT_NE(notNumber.err.find("\"exp\" is not a number"), std::string::npos) << notNumber.err;
}

// Every exit status verify documents, each from a case that gives it.
TEST(JwtgenVerify, EachDocumentedExitCode)
{
    const std::string token = Signed({"--secret", "s"});
    const std::vector<std::string> good{"--alg", "HS256", "--secret", "s", token};
    EXPECT_EQ(Verify(good).exitCode, 0);
    // The secret differs, so the MAC does not match. The next run gives two parts where a token
    // has three; both are faults of the token and share status 5.
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret", "t", token}).exitCode, 5);
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret", "s", "a.b"}).exitCode, 5);
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret", "s", "--bogus", token}).exitCode, 2);
    // Built by hand because Verify offers no way to send standard output elsewhere.
    std::vector<std::string> full{JWTGEN_COMMAND, "verify"};
    full.insert(full.end(), good.begin(), good.end());
    // Each write to /dev/full fails with "no space left", so a valid token whose verdict cannot be
    // written must end with 4 and not with 0.
    const CommandResult noRoom = RunCommand(full, "/dev/full");
    EXPECT_EQ(noRoom.exitCode, 4);
    EXPECT_NE(noRoom.err.find("cannot write to standard output"), std::string::npos) << noRoom.err;
    const CommandResult help = RunCommand({JWTGEN_COMMAND, "--help"});
    // The usage line and the status line are searched word for word, so the help text has to be
    // changed together with this test.
    for (const char* documented : {"jwtgen verify --alg NAME[,NAME]...", "  5   verify: the token is not valid"})
        EXPECT_NE(help.out.find(documented), std::string::npos) << documented;
}

// Covers the ways a token or a key arrives on standard input or from a file, then checks that
// failures never repeat the token.
TEST(JwtgenVerify, TheTokenFromStandardInputAndNeverQuoted)
{
    const std::string token = Signed({"--secret", "s", "--sub", "Zq7notquoted"});
    const std::string file = TempFile("token", token + "\n");
    // No token argument and the argument "-" both mean standard input. The line end after the
    // token in the file is not part of it.
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret", "s", "-q"}, file).exitCode, 0);
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret", "s", "-q", "-"}, file).exitCode, 0);
    const std::string key = TempFile("secret", "s\n");
    // The file holds "s" and a line end. That line end is dropped by default, which leaves the
    // secret the token was signed with; under --keep-newline the secret has two bytes and the MAC
    // no longer matches.
    EXPECT_EQ(Verify({"--alg", "HS256", "--key-file", key, "-q"}, file).exitCode, 0);
    EXPECT_EQ(Verify({"--alg", "HS256", "--key-file", key, "--keep-newline", "-q"}, file).exitCode, 5);
    // With no token argument the token is read from standard input too, so the key and the token
    // would compete for one stream. That is refused as a usage error.
    const CommandResult twice = Verify({"--alg", "HS256", "--key-file", "-"}, file);
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_NE(twice.err.find("standard input is named twice"), std::string::npos) << twice.err;
    // Three failures at different stages: a wrong secret, a second token, and a token with one
    // character too many.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--alg", "HS256", "--secret", "t", token},
             {"--alg", "HS256", "--secret", "s", token, token}, {"--alg", "HS256", "--secret", "s", token + "x"}}) {
        const CommandResult run = Verify(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.err.find("Zq7notquoted"), std::string::npos) << run.err;
        // Looks for the start of the token as it was given, while the check above looks for the
        // decoded "sub". A message that echoed its argument would pass the first and fail here.
        EXPECT_EQ(run.err.find(token.substr(0, 20)), std::string::npos) << run.err;
    }
}

// No message shows the secret, from the command line or the environment,
// UTF-8 or not, whatever goes wrong after it is taken.
TEST(JwtgenVerify, NoMessageShowsTheSecret)
{
    const std::string token = Signed({"--secret", "s"});
    // The second secret holds the bytes ff and fe, which never occur in UTF-8, so a message that
    // reports bad text has the chance to quote it and must not.
    for (const std::string& secret : {std::string("Zq7secret"), std::string("Zq7\xff\xfe secret")}) {
        // Set in the test's own process, from which the command inherits it. The last argument
        // lets the second round replace the first one's value.
        setenv("JWTGEN_VERIFY_TEST_SECRET", secret.c_str(), 1);
        for (const std::vector<std::string>& key : {std::vector<std::string>{"--secret", secret},
                 {"--secret-env", "JWTGEN_VERIFY_TEST_SECRET"}}) {
            const std::vector<std::vector<std::string>> failing = {
                {"--alg", "HS256", token},                        // a bad MAC
                {"--alg", "RS256", token},                        // no HS algorithm listed
                {"--alg", "HS256", "--sub", "x", token},          // a claim
                {"--alg", "HS256", "not.a"},                      // no token
                {"--alg", "HS256", "--bogus", token},             // a usage error after the key
                {"--alg", "HS256", "--leeway", "x", token},
                {"--alg", "HS256", "--secret", "again", token},  // a second key
            };
            for (const std::vector<std::string>& args : failing) {
                // The key comes first, so the command has already taken the secret when it meets
                // the mistake in the rest.
                const CommandResult run = Verify(With(key, args));
                SCOPED_TRACE(run.err);
                // Statuses 2 and 5 both occur among the rows; what matters here is only that each
                // run fails and so prints a message.
                EXPECT_NE(run.exitCode, 0);
                // Both secrets begin with "Zq7", so even a message that quotes just the start of
                // one is caught.
                EXPECT_EQ(run.err.find("Zq7"), std::string::npos);
            }
        }
    }
    // Removed so that commands run by later tests do not inherit the secret.
    unsetenv("JWTGEN_VERIFY_TEST_SECRET");
}

// ---------------------------------------------------------------------------
// One token, one text; the faults a reviewer would plant.

// The Tour's token, and the same token spelled five other ways that decode
// to the same bytes: padded, or with the unused low bits of a part's last
// character set. Only the first is the token.
TEST(JwtgenVerifyStrict, OnlyTheCanonicalSpellingOfATokenIsValid)
{
    const std::string tour = "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9.eyJleHAiOjIwODI3NjIwMDAsImlhdCI6MTc2NzIyNTYwMCwic3"
                             "ViIjoiYWxpY2UifQ.QIau2T-LKfmxyyfAuX3IkAtRb2385NJ5hJ1RRM6D0BE";
    // The clock is pinned with --now, so the result does not depend on the day the test runs.
    const std::vector<std::string> key{"--alg", "HS256", "--secret", "correct horse battery staple", "--now",
        "1767225600", "-q"};
    // The canonical spelling has to pass first, or the refusals below could have another cause.
    ASSERT_EQ(Verify(With(key, {tour})).exitCode, 0);
    TokenParts parts;
    ASSERT_TRUE(SplitToken(tour, &parts));
    const std::string cut = tour.substr(0, tour.size() - 1);
    // 43 characters carry 258 bits and a 32-byte MAC uses 256, which leaves 2 over. "E" is 000100,
    // and "F", "G" and "H" differ from it only in those two bits, so all four decode to the same
    // MAC. The payload ends in a group of two characters, 12 bits for one byte: "Q" is 010000 and
    // "R" 010001, which differ within the 4 spare bits.
    const struct {
        std::string token;
        const char* reason;
    } cases[] = {
        {tour + "=", "the signature is not canonical base64url: it ends in \"=\" padding"},
        {tour + "==", "the signature is not canonical base64url: it ends in \"=\" padding"},
        {cut + "F", "the signature is not canonical base64url: its last character sets 2 unused low bits"},
        {cut + "G", "the signature is not canonical base64url: its last character sets 2 unused low bits"},
        {cut + "H", "the signature is not canonical base64url: its last character sets 2 unused low bits"},
        // The header's 36 characters leave no bits over; the payload's 75 do.
        {parts.header + "." + parts.payload.substr(0, parts.payload.size() - 1) + "R." + parts.signature,
            "the payload is not canonical base64url: its last character sets 4 unused low bits"},
        {parts.header + "=." + parts.payload + "." + parts.signature, "the header is not canonical base64url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token.substr(c.token.size() - 4));
        const CommandResult run = Verify(With(key, {c.token}));
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find(std::string("the token is not valid: ") + c.reason), std::string::npos) << run.err;
        // decode still shows it, saying what verify will do.
        const CommandResult decoded = Decode({c.token});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
        EXPECT_NE(decoded.err.find("verify refuses the token as written"), std::string::npos) << decoded.err;
    }
}

// A text that is not a token is a token that is not valid (5); a mistake
// in verify's own arguments stays a usage error (2).
TEST(JwtgenVerifyStrict, EveryTokenThatIsNotValidExitsFive)
{
    const std::string token = Signed({"--secret", "s", "--sub", "alice"});
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    std::string payload;
    ASSERT_TRUE(Base64UrlDecode(parts.payload, &payload));
    // The payload without its closing brace, encoded again. It is proper base64url, and the old
    // MAC does not cover it, so the reason expected below shows that the JSON is reported before
    // the MAC is judged.
    const std::string broken = parts.header + "." + Base64UrlEncode(payload.substr(0, payload.size() - 1)) + "."
        + parts.signature;
    // "a.b.c" has the right number of parts, but one base64url character carries 6 bits and cannot
    // give a byte. An empty payload between two dots is well formed, so that row gets as far as
    // the MAC.
    const struct {
        std::string token;
        const char* reason;
    } cases[] = {
        {"a.b.c", "the header is not base64url"},
        {"garbage", "it has 1 part(s)"},
        {"Bearer " + token, "the text begins with \"Bearer \""},
        {broken, "the payload is not a JSON object: line 1"},
        {token + "." + parts.signature, "it has 4 part(s)"},
        {parts.header + ".." + parts.signature, "the MAC does not match"},
        {"token.txt", "the argument looks like a file name, and jwtgen verify takes the token itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const CommandResult run = Verify({"--alg", "HS256", "--secret", "s", c.token});
        EXPECT_EQ(run.exitCode, 5);
        // The opening words must be the same for every reason, which lets a script recognise a
        // refusal by its beginning.
        EXPECT_EQ(run.err.rfind(std::string("jwtgen: verify: the token is not valid: "), 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // The token is good in all four runs, so status 2 comes from an unknown option, a key file
    // that does not exist, no key at all, or an RSA key that is too short.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--alg", "HS256", "--bogus", token},
             {"--alg", "HS256", "--key-file", "/nonexistent/key", token}, {"--alg", "HS256", token},
             {"--alg", "RS256", "--key-file", KeyPath("rsa1024_pkcs8.pem"), token}}) {
        SCOPED_TRACE(args[2]);
        EXPECT_EQ(Verify(args).exitCode, 2);
    }
}

// A MAC cut short, down to nothing, is not the MAC, however much of it
// matches.
TEST(JwtgenVerifyStrict, ACutShortOrEmptyMacIsNotValid)
{
    const std::string token = Signed({"--alg", "HS256", "--secret", "s", "--sub", "alice"});
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    std::string mac;
    ASSERT_TRUE(Base64UrlDecode(parts.signature, &mac));
    ASSERT_EQ(mac.size(), 32u);
    // Each size is a true beginning of the right MAC. A comparison over only the bytes given would
    // accept all four, and the empty one for any token.
    for (const size_t size : {0u, 1u, 16u, 31u}) {
        SCOPED_TRACE(size);
        const CommandResult run = Verify({"--alg", "HS256", "--secret", "s",
            parts.signingInput + "." + Base64UrlEncode(mac.substr(0, size))});
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find("the MAC is " + std::to_string(size) + " bytes, where HS256 makes 32"),
            std::string::npos) << run.err;
    }
    // The right 32 bytes with one more after them. A comparison that looked at the first 32 alone
    // would accept this.
    const CommandResult longer = Verify({"--alg", "HS256", "--secret", "s",
        parts.signingInput + "." + Base64UrlEncode(mac + mac.substr(0, 1))});
    EXPECT_EQ(longer.exitCode, 5);
}

// The MAC is compared with libcrypto's constant-time CRYPTO_memcmp, seen
// from outside: a library preloaded into the command notes each call.
TEST(JwtgenVerifyStrict, TheMacIsComparedInConstantTime)
{
    if (JWTGEN_SANITIZED)
        GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
    // Signed before the library is preloaded, so calls made while signing do not reach the log.
    const std::string token = Signed({"--alg", "HS512", "--secret", "s"});
    const std::string log = TempFile("memcmp.log", "");
    setenv("JWTGEN_TEST_MEMCMP_LOG", log.c_str(), 1);
    // The command inherits both variables, and any program started while they are set would load
    // the library and write to the log as well. They are therefore removed right after the two
    // runs, before anything is checked.
    setenv("LD_PRELOAD", JWTGEN_MEMCMP_SPY, 1);
    const CommandResult good = Verify({"--alg", "HS512", "--secret", "s", "-q", token});
    const CommandResult bad = Verify({"--alg", "HS512", "--secret", "t", "-q", token});
    unsetenv("LD_PRELOAD");
    unsetenv("JWTGEN_TEST_MEMCMP_LOG");
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(bad.exitCode, 5) << bad.err;
    std::ifstream calls(log);
    std::vector<std::string> lengths;
    for (std::string line; std::getline(calls, line);)
        lengths.push_back(line);
    // One call in each run, and 64 bytes both times, the length of an HS512 MAC. The wrong MAC is
    // thus compared over its whole length, just like the right one, and no second comparison takes
    // place.
    EXPECT_EQ(lengths, (std::vector<std::string>{"64", "64"}));
}

// --leeway forgives that much skew and no more: never the check itself.
TEST(JwtgenVerifyStrict, TheLeewayNeverTurnsTheTimesOff)
{
    // "iat" lies before the earliest --now below, 999992800, so "exp" or "nbf" is the only time
    // that can refuse these tokens.
    const std::string expired = Signed({"--secret", "s", "--exp", "1000000000", "--iat", "999990000"});
    const std::string early = Signed({"--secret", "s", "--nbf", "1000000000", "--iat", "999990000"});
    // The clock less the leeway must be before "exp": 1000000100 less 100 is 1000000000 and still
    // expired, less 101 it passes. The clock plus the leeway must reach "nbf": 999999900 plus 99
    // falls one short, plus 100 passes. The rows with "1h" stand two hours away, so an hour's
    // leeway does not reach.
    const struct {
        const std::string* token;
        const char* now;
        const char* leeway;
        int exitCode;
    } cases[] = {
        {&expired, "1000000100", "30", 5},
        {&expired, "1000000100", "100", 5},
        {&expired, "1000000100", "101", 0},
        {&expired, "1000007200", "1h", 5},
        {&expired, "1000000000", "1", 0},
        {&early, "999999900", "30", 5},
        {&early, "999999900", "99", 5},
        {&early, "999999900", "100", 0},
        {&early, "999992800", "1h", 5},
    };
    for (const auto& c : cases) {
        // The pointer's address tells which of the two tokens the row uses, so the table needs no
        // column for the claim.
        SCOPED_TRACE(std::string(c.token == &expired ? "exp" : "nbf") + " now " + c.now + " leeway " + c.leeway);
        const CommandResult run = Verify({"--alg", "HS256", "--secret", "s", "--now", c.now, "--leeway", c.leeway, "-q",
            *c.token});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 5) {
            EXPECT_NE(run.err.find(c.token == &expired ? "(\"exp\")" : "(\"nbf\")"), std::string::npos) << run.err;
        }
    }
}

// A PEM block is a key wherever it starts: after blank lines, comments, or
// the subject= and issuer= lines openssl x509 prints. Taken as an HMAC
// secret instead, the file's text would verify the confusion forgery.
TEST(JwtgenVerifyStrict, APemBlockAfterOtherLinesIsStillAKey)
{
    const std::string token = Signed({"--alg", "RS256", "--key-file", KeyPath("rsa2048_pkcs8.pem"), "--sub", "a"});
    const std::string certificate = MadeCertificate("lead-certificate.pem");
    ASSERT_FALSE(certificate.empty());
    const CommandResult printed = RunCommand({"/usr/bin/openssl", "x509", "-in", certificate, "-subject", "-issuer"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // The extra lines really have to come first. If this openssl printed the block at the top, the
    // third file would be an ordinary PEM and test nothing new.
    ASSERT_EQ(printed.out.rfind("subject=", 0), 0u) << printed.out;
    const std::string publicKey = ReadTestKey("rsa2048_public.pem");
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"blank lines", "\n\n\r\n" + publicKey},
        {"comments", "# the issuer's signing key\n# rotated yearly\n" + publicKey},
        {"subject and issuer", printed.out},
    };
    TokenParts parts;
    ASSERT_TRUE(SplitToken(token, &parts));
    const std::string forgedHeader = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = TempFile("lead.pem", file.text);
        EXPECT_EQ(Verify({"--alg", "RS256", "--key-file", path, "-q", token}).exitCode, 0);
        // What a JWS signs is the two encoded parts joined by a dot. The payload is the true
        // token's, and only the header is replaced.
        const std::string input = forgedHeader + "." + parts.payload;
        const std::string forged = input + "." + Base64UrlEncode(HmacOf(EVP_sha256(), file.text, input));
        // The refusal comes from the kind of file, with status 2, so it does not depend on whether
        // the forged MAC would have matched.
        const CommandResult refused = Verify({"--alg", "HS256", "--key-file", path, forged});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.err.find("holds a PEM block, which is never taken as an HMAC secret"), std::string::npos)
            << refused.err;
        // With RS256 listed too the file is a proper key and the arguments are in order. The token
        // is then at fault for asking to use that key as a secret, and the status is 5.
        const CommandResult both = Verify({"--alg", "RS256,HS256", "--key-file", path, forged});
        EXPECT_EQ(both.exitCode, 5);
        EXPECT_NE(both.err.find("a public key is never used as one"), std::string::npos) << both.err;
        // The same text on the command line is refused as well, so the search for a PEM block is
        // not limited to files.
        EXPECT_EQ(Verify({"--alg", "HS256", "--secret", file.text, forged}).exitCode, 2);
    }
}

// ---------------------------------------------------------------------------
// The RFCs' published examples, with their keys as the RFCs give them: JWKs.

TEST(PublishedVectors, Rfc7515AndRfc7520TokensVerifyWithTheirKeys)
{
    // The examples carry times of their own, so the clock is set to one at which they hold.
    const std::string now = std::to_string(kRfc7515Now);
    const struct {
        const char* name;
        const char* token;
        const char* alg;
        const char* jwk;
        const char* shown;  // in the line that says what was checked
    } cases[] = {
        {"RFC 7515 A.1", kRfc7515A1Token, "HS256", kRfc7515A1Jwk, "HS256 with an HMAC secret"},
        {"RFC 7515 A.2", kRfc7515A2Token, "RS256", kRfc7515A2Jwk, "RS256 with an RSA key of 2048 bits"},
        {"RFC 7515 A.3", kRfc7515A3Token, "ES256", kRfc7515A3Jwk, "ES256 with an EC key on P-256"},
        {"RFC 7515 A.4", kRfc7515A4Token, "ES512", kRfc7515A4Jwk, "ES512 with an EC key on P-521"},
        {"RFC 7520 4.1", kRfc7520RsaToken, "RS256", kRfc7520RsaJwk,
            "RS256 with an RSA key of 2048 bits (\"kid\" \"bilbo.baggins@hobbiton.example\")"},
        {"RFC 7520 4.3", kRfc7520EcToken, "ES512", kRfc7520EcJwk, "ES512 with an EC key on P-521"},
        {"RFC 7520 4.4", kRfc7520HmacToken, "HS256", kRfc7520OctJwk,
            "HS256 with an HMAC secret (\"kid\" \"018c0ae5-4d9b-471b-bfd6-eef314bc7037\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One file name serves all rows, because each run reads it before the next row writes it.
        const std::string key = TempFile("vector.jwk", c.jwk);
        const CommandResult run = Verify({"--alg", c.alg, "--key-file", key, "--now", now, c.token});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("The signature is valid: ") + c.shown), std::string::npos) << run.out;
        TokenParts parts;
        ASSERT_TRUE(SplitToken(c.token, &parts));
        std::string signature;
        ASSERT_TRUE(Base64UrlDecode(parts.signature, &signature));
        // The same change as for the peers' tokens: the lowest bit of the middle byte. It shows
        // that the key given is really used and that the row did not pass for another reason.
        signature[signature.size() / 2] = static_cast<char>(signature[signature.size() / 2] ^ 0x01);
        const CommandResult changed = Verify({"--alg", c.alg, "--key-file", key, "--now", now,
            parts.signingInput + "." + Base64UrlEncode(signature)});
        EXPECT_EQ(changed.exitCode, 5);
        EXPECT_NE(changed.err.find("does not match"), std::string::npos) << changed.err;
    }
    // A.1's key is 64 random bytes: as base64url, the JWK's "k".
    EXPECT_EQ(Verify({"--alg", "HS256", "--secret-base64url", kRfc7515A1K, "--now", now, "-q", kRfc7515A1Token})
                  .exitCode, 0);
}

TEST(PublishedVectors, UnsecuredExampleOnlyWhenListedAndThePssExampleVerifies)
{
    const std::string now = std::to_string(kRfc7515Now);
    const std::string rsa = TempFile("rfc7520-rsa.jwk", kRfc7520RsaJwk);
    // The last two rows give the right key and still fail: an RSA key fits RS256, PS256 and PS384
    // alike, so the list in --alg alone decides which of them is allowed.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        // A.5: only when none is listed.
        {{"--alg", "none", "--now", now, kRfc7515A5Token}, 0, ""},
        {{"--alg", "HS256", "--secret-base64url", kRfc7515A1K, "--now", now, kRfc7515A5Token}, 5,
            "signed with none, which --alg HS256 does not allow"},
        // RFC 7520 4.2: PS384, with the RSA key RS256 takes too.
        {{"--alg", "PS384", "--key-file", rsa, kRfc7520PssToken}, 0, ""},
        {{"--alg", "ps384,RS256", "--key-file", rsa, kRfc7520PssToken}, 0, ""},
        {{"--alg", "RS256", "--key-file", rsa, kRfc7520PssToken}, 5, "signed with PS384, which --alg RS256 does not allow"},
        {{"--alg", "PS256", "--key-file", rsa, kRfc7520PssToken}, 5, "signed with PS384, which --alg PS256 does not allow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CommandResult run = Verify(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // An unknown name in --alg is reported as being "no algorithm". Its absence shows the PS
        // names were understood and that the refusal is about the token.
        EXPECT_EQ(run.err.find("no algorithm"), std::string::npos) << run.err;
    }
}

// RFC 8037 A.4: EdDSA with the Ed25519 key of A.2, as a JWK and in a
// JWK Set; a changed byte or the wrong curve is not valid.
TEST(PublishedVectors, Rfc8037Ed25519ExampleVerifies)
{
    const std::string jwk = TempFile("rfc8037.jwk", kRfc8037OkpJwk);
    // A set is the same JWK inside a "keys" array, so both forms are tested with one key.
    const std::string set = TempFile("rfc8037.jwks", std::string(R"({"keys":[)") + kRfc8037OkpJwk + "]}");
    const std::string token = kRfc8037Token;
    std::string changed = token;
    // Swaps one character for another, and the test for "A" makes sure it really changes. The
    // third from the end is used because the last of 86 characters has 4 unused bits, and a change
    // there could be refused as a spelling fault before any signature is checked.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    // A sound key that is not the signer's gives 5, since only the signature can show it. A key
    // that cannot serve the algorithm, or a curve other than Ed25519, gives 2 before the token
    // counts.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--alg", "EdDSA", "--key-file", jwk, token}, 0, ""},
        {{"--alg", "eddsa", "--jwks", set, token}, 0, ""},
        {{"--alg", "EdDSA", "--key-file", jwk, changed}, 5, "the signature does not match"},
        {{"--alg", "ES256", "--key-file", jwk, token}, 2, "the key is an Ed25519 key; ES256 needs an EC public key"},
        {{"--alg", "ES256,EdDSA", "--jwks", set, Signed({"--alg", "none", "--sub", "x"})}, 5,
            "signed with none, which --alg ES256,EdDSA does not allow"},
        {{"--alg", "EdDSA", "--key-file", KeyPath("ed25519_public.pem"), token}, 5, "the signature does not match"},
        {{"--alg", "EdDSA", "--key-file", TempFile("x25519.jwk", R"({"kty":"OKP","crv":"X25519","x":"AAAA"})"), token},
            2, "its \"crv\" is not Ed25519"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2] + " " + c.args[3]);
        const CommandResult run = Verify(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.exitCode == 0) {
            // This payload is plain text and not a JSON object. It is shown in quotes and
            // accepted, because no claim is asked for; with --sub such a payload is refused.
            EXPECT_NE(run.out.find("\"Example of Ed25519 signing\""), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("The signature is valid: EdDSA with an Ed25519 key"), std::string::npos) << run.out;
        }
    }
}

// RFC 7520's keys as one JWK Set, as an issuer publishes them: the token's
// "kid" and algorithm pick the key.
TEST(PublishedVectors, TheRfc7520KeySetPicksTheKeyByKid)
{
    // The set holds one key of each type, written in another order than the tokens are tried, so
    // taking the first key would fail for the RSA token.
    const std::string set = TempFile("rfc7520.jwks", std::string(R"({"keys":[)") + kRfc7520EcJwk + ","
        + kRfc7520RsaJwk + "," + kRfc7520OctJwk + "]}");
    // One list of algorithms for all three tokens, so it is the token and not the command line
    // that selects the key.
    const std::vector<std::string> allowed{"--alg", "RS256,ES512,HS256", "--jwks", set};
    for (const char* token : {kRfc7520RsaToken, kRfc7520EcToken, kRfc7520HmacToken}) {
        const CommandResult run = Verify(With(allowed, {token}));
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    // A.2 names no "kid": the one RSA key of the set is not its key.
    const CommandResult other = Verify(With(allowed, {"--now", std::to_string(kRfc7515Now), kRfc7515A2Token}));
    EXPECT_EQ(other.exitCode, 5);
    EXPECT_NE(other.err.find("the signature does not match"), std::string::npos) << other.err;
}

// ---------------------------------------------------------------------------
// JWK and JWK Set keys: what is taken, what is refused, and why.

std::string JwkSetOf(const std::vector<std::string>& keys)
{
    std::string set = R"({"keys":[)";
    // The first element is known by its address, which works because the loop goes by reference.
    // It gets no comma, and an empty list gives a set with no keys.
    for (const std::string& key : keys)
        set += (&key == &keys.front() ? "" : ",") + key;
    return set + "]}";
}

// An RSA public JWK: "n" and "e" of the PEM key name (a public or a
// private key), and more members.
std::string RsaJwk(const std::string& name, const std::string& more)
{
    const std::string pem = ReadTestKey(name);
    // The BIO reads straight from pem's memory and makes no copy, so pem has to live until
    // BIO_free.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // The PEM's own label chooses between the two readers below, since each of them accepts only
    // its own kind of block.
    const bool isPublic = pem.find("PUBLIC KEY") != std::string::npos;
    EVP_PKEY* key = isPublic ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr)
                             : PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    std::string members;
    for (const char* param : {"n", "e"}) {
        // A null pointer makes EVP_PKEY_get_bn_param allocate the number, which is then this
        // function's to free.
        BIGNUM* number = nullptr;
        EXPECT_EQ(EVP_PKEY_get_bn_param(key, param, &number), 1) << name;
        // Exactly as many bytes as the number needs, with no zero in front, as a JWK wants it. An
        // exponent of 65537 takes three bytes: 01 00 01.
        std::string bytes(static_cast<size_t>(BN_num_bytes(number)), '\0');
        BN_bn2bin(number, reinterpret_cast<unsigned char*>(&bytes[0]));
        BN_free(number);
        // Each member starts with its comma, because "kty" always stands before it.
        members += std::string(",\"") + param + "\":\"" + Base64UrlEncode(bytes) + "\"";
    }
    EVP_PKEY_free(key);
    return R"({"kty":"RSA")" + members + (more.empty() ? "" : "," + more) + "}";
}

TEST(JwkKeys, TheKeyATokenNamesAndWhyNoneFits)
{
    const std::string token = Signed({"--alg", "RS256", "--key-file", KeyPath("rsa2048_pkcs8.pem"), "--sub", "a"});
    // jwtgen's header names no key: the token's kid comes from a token of
    // the same key that does (RFC 7520 4.1's, with its own key).
    const std::string named = kRfc7520RsaToken;
    const std::string bilbo = kRfc7520RsaJwk;
    const std::string ours = RsaJwk("rsa2048_public.pem", R"("kid":"ours")");
    const std::string ec = kRfc7520EcJwk;
    // Status 5 means the set is usable but has no key for this token; 2 means the set itself
    // cannot be used. The rows on "alg", "use" and "key_ops" include the EC key for that reason:
    // it keeps the set usable for ES512, where the short RSA key alone gives 2.
    const struct {
        const char* name;
        std::string set;
        const std::string* token;
        int exitCode;
        const char* message;
    } cases[] = {
        {"the kid's key", JwkSetOf({ours, bilbo}), &named, 0, "(\"kid\" \"bilbo.baggins@hobbiton.example\")"},
        {"the only key for the algorithm", JwkSetOf({ec, ours}), &token, 0, "(\"kid\" \"ours\")"},
        {"two keys for the algorithm", JwkSetOf({bilbo, ours}), &token, 5,
            "the token names no \"kid\", and 2 keys of the --jwks set fit RS256; verify does not guess which"},
        {"no key of that kid", JwkSetOf({ours}), &named, 5,
            "the token's \"kid\" names no key of the --jwks set"},
        {"the kid's key is for ES512", JwkSetOf({ec, ours}), &named, 5,
            "signed with RS256 by the key its \"kid\" names, but the key is an EC key on P-521"},
        {"alg honoured", JwkSetOf({RsaJwk("rsa2048_public.pem", R"("kid":"ours","alg":"RS384")"), ec}), &token, 5,
            "whose \"alg\" is RS384; RS256 needs a key for RS256"},
        {"use honoured", JwkSetOf({RsaJwk("rsa2048_public.pem", R"("use":"enc")"), ec}), &token, 5,
            "no key of the --jwks set fits it"},
        {"key_ops honoured", JwkSetOf({RsaJwk("rsa2048_public.pem", R"("key_ops":["sign"])"), ec}), &token, 5,
            "no key of the --jwks set fits it"},
        {"an unknown kty passed over", JwkSetOf({R"({"kty":"OKP","crv":"Ed25519","x":"AA"})", ours}), &token, 0, ""},
        {"a short RSA key", JwkSetOf({RsaJwk("rsa1024_pkcs8.pem", "")}), &token, 2,
            "holds no key for the algorithms --alg lists (the key is an RSA key of 1024 bits, too short to trust"},
        {"not a set", ours, &token, 2, "it holds one JWK, not a JWK Set ({\"keys\":[...]}); give it with --key-file"},
        {"no usable key", JwkSetOf({R"({"kty":"EC","crv":"P-192","x":"AA","y":"AA"})"}), &token, 2,
            "it holds no key verify can use (key 1: its \"crv\" is not P-256, P-384 or P-521"},
        {"not JSON", "{\"keys\":[", &token, 2, "it is not JSON text: line 1"},
        {"a name twice", R"({"keys":[],"keys":[]})", &token, 2, "a member name is given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile("case.jwks", c.set);
        // Both algorithms are listed in every row, so the EC key is a candidate and can be
        // reported as the one the "kid" names, on the wrong curve.
        const CommandResult run = Verify({"--alg", "RS256,ES512", "--jwks", path, *c.token});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // The key's name is printed on standard output when the token is valid and the reason on
        // standard error when it is not, so both are searched together.
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
    }
}

TEST(JwkKeys, ASingleJwkInKeyFile)
{
    const std::string token = Signed({"--alg", "ES256", "--key-file", KeyPath("ec_p256_pkcs8.pem"), "--sub", "a"});
    const std::string a3 = kRfc7515A3Jwk;
    // The public half of ec_p256_pkcs8.pem, as PyJWT writes it.
    const CommandResult exported = RunCommand({"/usr/bin/python3", "-c",
        "import sys\nfrom jwt.algorithms import ECAlgorithm\n"
        "from cryptography.hazmat.primitives.serialization import load_pem_public_key\n"
        "print(ECAlgorithm.to_jwk(load_pem_public_key(open(sys.argv[1], 'rb').read())))",
        KeyPath("ec_p256_public.pem")});
    // The JWK is made by PyJWT, so without it there is nothing to compare and the test is skipped,
    // not failed.
    if (exported.exitCode != 0)
        GTEST_SKIP() << "python3 with PyJWT writes the JWK: " << exported.err;
    // For the point off the curve, 5 steps past the five characters that open the "y" value and 9
    // past four more, which "AAAA" replaces; the length stays right and only the number is wrong.
    // The padded row relies on "y" being the last member: it takes off the closing quote and brace
    // and puts them back after a "=".
    const struct {
        const char* name;
        std::string jwk;
        std::vector<std::string> alg;
        int exitCode;
        const char* message;
    } cases[] = {
        {"its key", exported.out, {"--alg", "ES256"}, 0, ""},
        {"no HMAC talk", exported.out, {"--alg", "ES384"}, 2, "the key is an EC key on P-256; ES384 needs a key on P-384"},
        {"another key", a3, {"--alg", "ES256"}, 5, "the signature does not match"},
        {"a point off the curve", a3.substr(0, a3.find("\"y\":\"") + 5) + "AAAA" + a3.substr(a3.find("\"y\":\"") + 9),
            {"--alg", "ES256"}, 2, "its \"x\" and \"y\" are no point on P-256"},
        {"padded", a3.substr(0, a3.size() - 2) + "=\"}", {"--alg", "ES256"}, 2,
            "its \"y\" is not canonical base64url"},
        {"a set", JwkSetOf({a3}), {"--alg", "ES256"}, 2, "it holds a JWK Set; give it with --jwks"},
        {"an oct key for ES256", R"({"kty":"oct","k":"c2VjcmV0"})", {"--alg", "ES256"}, 2,
            "gives an HMAC secret, but --alg lists no HS algorithm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile("case.jwk", c.jwk);
        const CommandResult run = Verify(With(c.alg, {"--key-file", path, "-q", token}));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // These are plain mistakes with an EC key. A message that spoke of algorithm confusion
        // would send the user the wrong way.
        EXPECT_EQ(run.err.find("confusion"), std::string::npos) << run.err;
    }
}

// Binary HMAC keys, which no text option can carry, as base64url; and the
// messages that name a key given the wrong way.
TEST(JwkKeys, BinaryHmacKeysAndKeysGivenTheWrongWay)
{
    std::string bytes;
    ASSERT_TRUE(Base64UrlDecode(kRfc7515A1K, &bytes));
    const std::string token = kRfc7515A1Token;
    // Written empty only to obtain a path in the run's directory; openssl then fills it with the
    // DER form of the key.
    const std::string der = TempFile("key.der", "");
    ASSERT_EQ(RunCommand({"/usr/bin/openssl", "pkey", "-pubin", "-in", KeyPath("ec_p256_public.pem"), "-outform", "DER",
        "-out", der}).exitCode, 0);
    // The raw bytes of the secret. As a file they need no encoding, and the row that uses it must
    // accept the same token as --secret-base64url does.
    const std::string binary = TempFile("binary.key", bytes);
    const std::string now = std::to_string(kRfc7515Now);
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--alg", "HS256", "--secret-base64url", kRfc7515A1K}, 0, ""},
        {{"--alg", "HS256", "--secret-base64url", std::string(kRfc7515A1K) + "=="}, 2,
            "--secret-base64url is not canonical base64url: it ends in \"=\" padding"},
        {{"--alg", "HS256", "--secret-base64url", "not base64url!"}, 2, "--secret-base64url is not base64url"},
        {{"--alg", "HS256", "--key-file", binary}, 0, ""},
        {{"--alg", "ES256", "--key-file", der}, 2, "openssl pkey -inform DER -pubin -in KEY -out KEY.pem"},
        {{"--alg", "ES256", "--secret", ReadTestKey("ec_p256_public.pem")}, 2,
            "--secret holds a PEM block, which verify reads only from a file; give it with --key-file PATH"},
        {{"--alg", "HS256", "--secret-base64url", kRfc7515A1K, "--jwks", binary}, 2, "more than one key is given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        // The row's options come first, then the clock and the token, which are the same for all
        // rows.
        const CommandResult run = Verify(With(c.args, {"--now", now, "-q", token}));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A PEM text begins with dashes, as an option does. It must still be read as the value of
        // --secret, or the user would be told that a value is needed and not what is wrong with
        // the one given.
        EXPECT_EQ(run.err.find("needs a value"), std::string::npos) << run.err;
        if (c.args[1] == "ES256") {
            EXPECT_EQ(run.err.find("confusion"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.err.find(kRfc7515A1K), std::string::npos) << "the key is never quoted: " << run.err;
    }
}

// ---------------------------------------------------------------------------
// decode of what others write.

TEST(JwtgenDecodeInput, DuplicatesAndNumbersAreShownAsWritten)
{
    // "a" stands at both ends of the object with different values, so the output shows whether a
    // second member replaces the first or is kept in its own place.
    const std::string token = Unsigned(R"({"alg":"none","kid":"k"})",
        R"({"a":1,"big":-123456789012345678901234567890,"r":0.1,"e":1.5e9,"t":1e-7,"a":[2.50,{"x":1E300}]})");
    const CommandResult run = Decode({token});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared whole, so spacing and order count too. The integer keeps its 30 digits, while reals
    // are put in one form: 1.5e9 becomes 1500000000.0, 2.50 becomes 2.5 and 1E300 becomes 1e300.
    EXPECT_EQ(run.out,
        "Header:\n{\n  \"alg\": \"none\",\n  \"kid\": \"k\"\n}\nPayload:\n{\n  \"a\": 1,\n"
        "  \"big\": -123456789012345678901234567890,\n  \"r\": 0.1,\n  \"e\": 1500000000.0,\n  \"t\": 1e-7,\n"
        "  \"a\": [\n    2.5,\n    {\n      \"x\": 1e300\n    }\n  ]\n}\n"
        "The token carries no signature; nothing was checked.\n");
    // For decode a repeated name is only a warning on standard error, with status 0. Verify
    // refuses the same fault with status 5.
    EXPECT_EQ(run.err, "jwtgen: decode: warning: the payload has the member \"a\" more than once; readers differ "
                       "in which they take (jwtgen the last), so do not rely on it\n");
    // A time beyond 64 bits is read as a real: shown as written, its date out of range.
    const CommandResult late = Decode({Unsigned(R"({"alg":"none"})", R"({"exp":123456789012345678901234567890})")});
    EXPECT_EQ(late.exitCode, 0) << late.err;
    EXPECT_NE(late.out.find("  exp  123456789012345678901234567890  (outside the years 0 to 9999)\n"),
        std::string::npos) << late.out;
}

TEST(JwtgenDecodeInput, TwoTokensAndEncryptedOnesAreNamed)
{
    const std::string token = Unsigned(R"({"alg":"none"})", "{}");
    // Only the first part has to be readable, since the message takes "alg" and "enc" from the
    // header. The other four are fillers that bring the count to five.
    const std::string jwe = Base64UrlEncode(R"({"alg":"RSA-OAEP","enc":"A256GCM"})") + ".a.b.c.d";
    const struct {
        std::string input;
        const char* message;
    } cases[] = {
        {token + "\n" + token + "\n", "the input holds 2 tokens, separated by white space; give one token at a time"},
        {token.substr(0, 10) + " " + token.substr(10), "the token has white space inside it"},
        {jwe, "the token has five parts, so it is encrypted (JWE) (alg RSA-OAEP, enc A256GCM): its payload can be "
                   "read only with the recipient's key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Given on standard input, where two lines or a stray space arrive just as a user would
        // paste them.
        const std::string file = TempFile("input", c.input);
        const CommandResult decoded = Decode({}, file);
        // decode has a status of its own for unreadable input, 6, where verify says 5. After each
        // command's opening words the message must be the same.
        EXPECT_EQ(decoded.exitCode, 6);
        EXPECT_EQ(decoded.err.rfind(std::string("jwtgen: decode: ") + c.message, 0), 0u) << decoded.err;
        // none needs no key, so the run cannot fail for want of one and the text itself is what
        // gets refused.
        const CommandResult verified = Verify({"--alg", "none"}, file);
        EXPECT_EQ(verified.exitCode, 5);
        EXPECT_EQ(verified.err.rfind(std::string("jwtgen: verify: the token is not valid: ") + c.message, 0), 0u)
            << verified.err;
    }
}

// On a terminal with nothing to read, a hint rather than a silent wait.
TEST(JwtgenDecodeInput, ATerminalGetsAHint)
{
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : OnPath("python3");
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed: it gives the command a terminal";
    // Opens a pseudo-terminal and gives one end to the command as standard input, while nothing is
    // ever written to the other. A command that waited for input would be stopped after 30
    // seconds, and the script would then end with an error and not with status 2. Otherwise it
    // passes the command's messages and status on unchanged.
    const char* onTerminal =
        "import os, subprocess, sys\n"
        "parent, child = os.openpty()\n"
        "run = subprocess.run(sys.argv[1:], stdin=child, capture_output=True, timeout=30)\n"
        "sys.stderr.write(run.stderr.decode())\n"
        "sys.exit(run.returncode)\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"decode"}, {"verify", "--alg", "none"}}) {
        // Everything after the script's text becomes sys.argv[1:], which the script runs as the
        // command line.
        std::vector<std::string> argv{python, "-c", onTerminal, JWTGEN_COMMAND};
        argv.insert(argv.end(), args.begin(), args.end());
        const CommandResult run = RunCommand(argv);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("no token is given, and standard input is a terminal"), std::string::npos) << run.err;
    }
}

} // namespace
