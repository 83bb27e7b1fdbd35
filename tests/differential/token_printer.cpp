// The same inputs through two builds of the module: this program, built for
// Linux and for Windows, drives whichever module it loads through the table
// and writes every result as a line "<case> <what> <text>". The Linux build
// also compares another build's lines with its own:
//
//   token_printer print FILE      write this module's lines to FILE
//   token_printer compare FILE    compare FILE with this module's lines: the
//                                 readable dumps and the none, HS* and RS*
//                                 tokens byte for byte; an ES* token by its
//                                 signing input, and its signature verified
//                                 with OpenSSL against the public key
//
// Every generator signs twice, and an RS and an ES generator take turns, as
// a host that keeps its generators does.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <openssl/evp.h>

#include "support/module.h"
#include "support/verify.h"

namespace jwtgen_test {
namespace {

struct Line {
    std::string label;  // "<case> <what>"
    std::string text;
};

struct Algorithm {
    const char* name;
    int32_t code;
    const char* key;        // a file of tests/keys, or nullptr for the secret
    const char* publicKey;  // for ES*: what verifies it
};

const Algorithm kAlgorithms[] = {
    {"none", JWT::JWT_ALGORITHM_NONE, nullptr, nullptr},
    {"HS256", JWT::JWT_ALGORITHM_HS256, nullptr, nullptr},
    {"HS384", JWT::JWT_ALGORITHM_HS384, nullptr, nullptr},
    {"HS512", JWT::JWT_ALGORITHM_HS512, nullptr, nullptr},
    {"RS256", JWT::JWT_ALGORITHM_RS256, "rsa2048_pkcs8.pem", nullptr},
    {"RS384", JWT::JWT_ALGORITHM_RS384, "rsa2048_traditional.pem", nullptr},
    {"RS512", JWT::JWT_ALGORITHM_RS512, "rsa4096_pkcs8.pem", nullptr},
    {"ES256", JWT::JWT_ALGORITHM_ES256, "ec_p256_pkcs8.pem", "ec_p256_public.pem"},
    {"ES384", JWT::JWT_ALGORITHM_ES384, "ec_p384_traditional.pem", "ec_p384_public.pem"},
    {"ES512", JWT::JWT_ALGORITHM_ES512, "ec_p521_pkcs8.pem", "ec_p521_public.pem"},
};

const Algorithm* FindAlgorithm(const std::string& name)
{
    for (const Algorithm& algorithm : kAlgorithms) {
        if (name == algorithm.name)
            return &algorithm;
    }
    return nullptr;
}

const EVP_MD* DigestOf(const std::string& name)
{
    if (name.size() < 3)
        return nullptr;
    const std::string bits = name.substr(name.size() - 3);
    return bits == "256" ? EVP_sha256() : bits == "384" ? EVP_sha384() : bits == "512" ? EVP_sha512() : nullptr;
}

std::string Generated(IJWTGenerator* generator, bool encoded)
{
    const HostChar* text = nullptr;
    const int32_t status = generator->GenerateToken(&text, encoded);
    return status == JWT::JWT_OK ? U8(text) : "status " + std::to_string(status);
}

// The same claims for every case: each registered claim and each kind of
// custom claim, in ASCII, which every code page holds alike.
std::string ClaimsSet(IJWTGenerator* generator)
{
    const int32_t statuses[] = {
        generator->SetSubject(H("alice").c_str()),
        generator->SetIssuer(H("jwtgen").c_str()),
        generator->SetAudience(H("api").c_str()),
        generator->SetExpiration(1700003600),
        generator->SetNotBefore(1700000000),
        generator->SetIssuedAt(1699999999),
        generator->SetJWTId(H("id-42").c_str()),
        generator->AddClaim(H("admin").c_str(), true),
        generator->AddClaim(H("level").c_str(), int32_t{-7}),
        generator->AddClaim(H("role").c_str(), H("ops \"night\"").c_str()),
        generator->AddClaim(H(R"({"scope":{"read":true,"tags":["a","b"]},"n":null,"x":1.5})").c_str()),
    };
    std::string result;
    for (int32_t status : statuses)
        result += std::to_string(status) + ",";
    return result;
}

std::vector<Line> Run()
{
    std::vector<Line> lines;
    for (const Algorithm& algorithm : kAlgorithms) {
        GeneratorPtr generator = NewGenerator();
        const std::string name = algorithm.name;
        lines.push_back({name + " claims", ClaimsSet(generator.get())});
        if (algorithm.code != JWT::JWT_ALGORITHM_NONE) {
            const std::string key = algorithm.key != nullptr ? ReadTestKey(algorithm.key) : "a secret of the host";
            lines.push_back({name + " key", std::to_string(generator->SetKey(H(key).c_str()))});
        }
        lines.push_back({name + " algorithm", std::to_string(generator->SetAlgorithm(algorithm.code))});
        lines.push_back({name + " dump", Generated(generator.get(), false)});
        lines.push_back({name + " token", Generated(generator.get(), true)});
        lines.push_back({name + " token", Generated(generator.get(), true)});
    }

    // Text beyond ASCII reaches the claims only as JSON escapes here: stored
    // as UTF-8 by either build, so signed alike, and kept out of the dump.
    GeneratorPtr escaped = NewGenerator();
    lines.push_back({"escaped claims", std::to_string(escaped->AddClaim(H(R"({"name":"Ren\u00e9e \ud83d\ude00"})").c_str()))});
    lines.push_back({"escaped dump", Generated(escaped.get(), false)});
    lines.push_back({"escaped token", Generated(escaped.get(), true)});

    // An RS and an ES generator alive together, taking turns.
    GeneratorPtr rs = NewGenerator();
    GeneratorPtr es = NewGenerator();
    const std::string rsKey = ReadTestKey("rsa2048_pkcs8.pem");
    const std::string esKey = ReadTestKey("ec_p256_traditional.pem");
    const bool ready = rs->SetSubject(H("turns").c_str()) == JWT::JWT_OK &&
                       es->SetSubject(H("turns").c_str()) == JWT::JWT_OK &&
                       rs->SetKey(H(rsKey).c_str()) == JWT::JWT_OK && es->SetKey(H(esKey).c_str()) == JWT::JWT_OK &&
                       rs->SetAlgorithm(JWT::JWT_ALGORITHM_RS256) == JWT::JWT_OK &&
                       es->SetAlgorithm(JWT::JWT_ALGORITHM_ES256) == JWT::JWT_OK;
    lines.push_back({"turns ready", ready ? "yes" : "no"});
    for (int round = 0; round < 3; ++round) {
        lines.push_back({"RS256 turns", Generated(rs.get(), true)});
        lines.push_back({"ES256 turns", Generated(es.get(), true)});
    }
    return lines;
}

bool Write(const std::vector<Line>& lines, const char* path)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    for (const Line& line : lines)
        fprintf(file, "%s %s\n", line.label.c_str(), line.text.c_str());
    return fclose(file) == 0;
}

bool Read(const char* path, std::vector<Line>* lines)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    std::string all;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        all.append(buffer, got);
    fclose(file);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        // "<case> <what> <text>"
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) {
            fprintf(stderr, "%s: a line without case and result: %s\n", path, line.c_str());
            return false;
        }
        lines->push_back({line.substr(0, second), line.substr(second + 1)});
        start = end + 1;
    }
    return true;
}

// An ES token of the other build: the same signing input as ours, and a
// signature that OpenSSL accepts.
bool SameEcToken(const std::string& name, const std::string& ours, const std::string& theirs)
{
    TokenParts mine;
    TokenParts other;
    if (!SplitToken(ours, &mine) || !SplitToken(theirs, &other))
        return false;
    std::string signature;
    const Algorithm* algorithm = FindAlgorithm(name);
    return algorithm != nullptr && mine.signingInput == other.signingInput &&
           Base64UrlDecode(other.signature, &signature) &&
           VerifyEcdsaRawSignature(ReadTestKey(algorithm->publicKey), DigestOf(name), other.signingInput, signature);
}

int Compare(const char* path)
{
    std::vector<Line> theirs;
    if (!Read(path, &theirs))
        return 2;
    const std::vector<Line> ours = Run();
    if (theirs.size() != ours.size()) {
        fprintf(stderr, "%s has %zu lines, this module gives %zu\n", path, theirs.size(), ours.size());
        return 1;
    }
    int differences = 0;
    int exact = 0;
    int verified = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const size_t space = ours[i].label.find(' ');
        const std::string name = ours[i].label.substr(0, space);
        const std::string what = ours[i].label.substr(space + 1);
        const bool isEcToken = name.rfind("ES", 0) == 0 && (what == "token" || what == "turns");
        bool same = theirs[i].label == ours[i].label;
        if (same && isEcToken) {
            same = SameEcToken(name, ours[i].text, theirs[i].text);
            verified += same ? 1 : 0;
        } else if (same) {
            same = theirs[i].text == ours[i].text;
            exact += same ? 1 : 0;
        }
        if (!same) {
            ++differences;
            fprintf(stderr, "line %zu differs:\n  here:  %s %s\n  there: %s %s\n", i + 1, ours[i].label.c_str(),
                    ours[i].text.c_str(), theirs[i].label.c_str(), theirs[i].text.c_str());
        }
    }
    printf("%d lines the same byte for byte, %d ES tokens verified with OpenSSL, %d different\n", exact, verified,
           differences);
    return differences == 0 ? 0 : 1;
}

} // namespace
} // namespace jwtgen_test

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "print") == 0)
        return jwtgen_test::Write(jwtgen_test::Run(), argv[2]) ? 0 : 1;
    if (argc == 3 && strcmp(argv[1], "compare") == 0)
        return jwtgen_test::Compare(argv[2]);
    fprintf(stderr, "usage: %s print|compare FILE\n", argv[0]);
    return 2;
}
