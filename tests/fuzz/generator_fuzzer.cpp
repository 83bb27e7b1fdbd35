// libFuzzer target: one generator driven through its table by operations
// decoded from the input, with the module loaded by path as a host loads it.
//
// Every step is checked, on top of what AddressSanitizer, UBSan and the
// leak check catch:
//   - every status is one the operation can give, and never "no token" or
//     "no memory";
//   - a refused operation leaves the readable dump and the claim JSON byte
//     for byte as they were (SetAlgorithm, which drops the loaded key on
//     every refusal, leaves the claims and the algorithm none); operations
//     that only read leave them so whatever they return;
//   - out-parameters are written only on success, booleans as exactly 1 or 0,
//     and text handed out is non-empty ASCII;
//   - every encoded token is ASCII with three base64url segments, its header
//     is the one for the algorithm loaded, its payload is the dump's claims,
//     and its signature checks out with OpenSSL against the key last loaded
//     (HMAC with the key's narrow bytes; RSA and ECDSA with the public half
//     of the test key it was made from);
//   - a test key signs exactly under the algorithms it fits (its type, an
//     ECDSA key's curve, an RSA key of 2048 bits or more);
//   - a key text with a lone or reversed surrogate loads for no algorithm;
//   - GetKey hands out exactly the last key text stored, GetAlgorithm the
//     algorithm the last SetAlgorithm chose.
//
// Input format: a sequence of operations, each an opcode byte followed by
// its arguments; see Fuzzer::Step and Fuzzer::kOperations. Running out of
// bytes reads zeros.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "fuzz/fuzz_keys.h"
#include "support/module.h"
#include "support/verify.h"

namespace jwtgen_fuzz {
namespace {

using jwtgen_test::GeneratorPtr;
using jwtgen_test::H;
using jwtgen_test::HostString;
using jwtgen_test::TokenParts;
using jwtgen_test::U8;
using JWT::Boolean;
using JWT::HostChar;
using JWT::IJWTGenerator;

constexpr int kMaxSteps = 48;
constexpr size_t kMaxUnits = 48;

[[noreturn]] void Fail(const char* what, const std::string& detail = std::string())
{
    fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.c_str());
    abort();
}

void Check(bool holds, const char* what, const std::string& detail = std::string())
{
    if (!holds)
        Fail(what, detail);
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_size == 0; }
    uint8_t Byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    uint16_t Unit()
    {
        const unsigned high = Byte();
        return static_cast<uint16_t>((high << 8) | Byte());
    }
    int32_t Word()
    {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | Byte();
        return static_cast<int32_t>(word);
    }
    int64_t Wide()
    {
        uint64_t wide = 0;
        for (int i = 0; i < 8; ++i)
            wide = (wide << 8) | Byte();
        return static_cast<int64_t>(wide);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Host text as a host may pass it: a null pointer or NUL-terminated units.
struct Text {
    bool null = false;
    HostString units;
    const HostChar* get() const { return null ? nullptr : units.c_str(); }
};

const char* const kNames[] = {"sub", "iss", "aud", "exp", "nbf", "iat", "jti", "", "a", "b",
                              "n",   "x",   "A",   "role", "\xC3\xA9", "\xF0\x9F\x98\x80"};
const char* const kValues[] = {"", "x", "alice", "\xC3\xA9", "\"q\"", "back\\slash", "ctl\x01", "\xF0\x9F\x98\x80",
                               "\xEF\xBF\xBF", "1", "true", "{}", "[1]"};

template <typename T, size_t N>
const T& Pick(const T (&table)[N], uint8_t byte)
{
    return table[byte % N];
}

// Text from the input: null, empty, a name or value of the dictionaries
// (with or without a byte-order mark in front), raw UTF-16 units (lone
// surrogates, marks, anything), or UTF-8 bytes widened.
Text ReadText(Input& in, bool names)
{
    Text text;
    const uint8_t mode = in.Byte();
    switch (mode % 7) {
    case 0:
        text.null = true;
        break;
    case 1:
        break;
    case 2:
        text.units = H(names ? Pick(kNames, in.Byte()) : Pick(kValues, in.Byte()));
        break;
    case 3:
        text.units = H(names ? Pick(kNames, in.Byte()) : Pick(kValues, in.Byte()));
        text.units.insert(text.units.begin(), (mode & 0x80) != 0 ? HostChar(0xFFFE) : HostChar(0xFEFF));
        break;
    case 4:
    case 5: {
        const size_t length = in.Byte() % (kMaxUnits + 1);
        for (size_t i = 0; i < length; ++i) {
            const uint16_t unit = in.Unit();
            if (unit == 0)
                break;
            text.units.push_back(static_cast<HostChar>(unit));
        }
        break;
    }
    default: {
        const size_t length = in.Byte() % (kMaxUnits + 1);
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            const char byte = static_cast<char>(in.Byte());
            if (byte == 0)
                break;
            bytes += byte;
        }
        text.units = H(bytes);
        break;
    }
    }
    return text;
}

std::string JsonString(Input& in)
{
    static const char* const kEscaped[] = {"\\u00e9", "\\ud83d\\ude00", "\\u0000", "\\ud800", "\\n", "\\\"", "\\/",
                                           "\\u001f", "\xC3\xA9", "x"};
    std::string out = "\"";
    const int parts = in.Byte() % 4;
    for (int i = 0; i < parts; ++i)
        out += (in.Byte() & 1) != 0 ? Pick(kEscaped, in.Byte()) : Pick(kValues, in.Byte());
    return out + "\"";
}

std::string JsonValue(Input& in, int depth);

std::string JsonObject(Input& in, int depth)
{
    std::string out = "{";
    const int members = in.Byte() % 5;
    std::string previous = "\"a\"";
    for (int i = 0; i < members; ++i) {
        if (i != 0)
            out += ',';
        const uint8_t how = in.Byte();
        std::string name;
        if (how % 4 == 0)
            name = previous;  // a repeated member name
        else if (how % 4 == 1)
            name = JsonString(in);
        else
            name = std::string("\"") + Pick(kNames, in.Byte()) + "\"";
        previous = name;
        out += name + ':' + JsonValue(in, depth + 1);
    }
    return out + "}";
}

std::string JsonValue(Input& in, int depth)
{
    static const char* const kNumbers[] = {"0", "-1", "1", "4294967295", "4294967301", "2147483648", "-2147483649",
                                           "9223372036854775807", "-9223372036854775808", "1.5", "-0.0", "1e300",
                                           "2E-5", "123456789012345678901234567890"};
    const uint8_t kind = in.Byte();
    switch (kind % 10) {
    case 0:
        return std::to_string(in.Wide());
    case 1:
        return Pick(kNumbers, in.Byte());
    case 2:
        return "true";
    case 3:
        return "false";
    case 4:
        return "null";
    case 5:
    case 6:
        return JsonString(in);
    case 7:
        if (depth < 4) {
            const std::string first = JsonValue(in, depth + 1);
            return "[" + first + "," + JsonValue(in, depth + 1) + "]";
        }
        return "[]";
    default:
        return depth < 4 ? JsonObject(in, depth) : "{}";
    }
}

// JSON text for AddClaim: mostly an object built member by member, now and
// then a different top-level value, trailing garbage, or raw bytes.
Text ReadJson(Input& in)
{
    const uint8_t mode = in.Byte();
    std::string json;
    switch (mode % 8) {
    case 0:
        return ReadText(in, false);
    case 1:
        json = JsonValue(in, 0);
        break;
    case 2:
        json = " \t\n" + JsonObject(in, 0) + "\r\n";
        break;
    case 3:
        json = JsonObject(in, 0);
        json += (in.Byte() & 1) != 0 ? "x" : "{}";
        break;
    default:
        json = JsonObject(in, 0);
        break;
    }
    Text text;
    text.units = H(json);
    if ((mode & 0x80) != 0)
        text.units.insert(text.units.begin(), HostChar(0xFEFF));
    return text;
}

// A test key by index, or one dressed up: behind a byte-order mark, with
// CR LF line ends, behind other text, or cut short.
struct KeyChoice {
    Text text;
    int key = -1;  // the embedded key it holds in a form the reader takes, or -1
};

KeyChoice ReadKey(Input& in)
{
    KeyChoice choice;
    const uint8_t mode = in.Byte();
    if (mode % 4 != 0) {
        choice.text = ReadText(in, false);
        return choice;
    }
    const unsigned index = in.Byte() % kFuzzKeyCount;
    std::string pem = kFuzzKeys[index];
    choice.key = static_cast<int>(index);
    switch ((mode >> 2) % 6) {
    case 1:
        choice.text.units = H(pem);
        choice.text.units.insert(choice.text.units.begin(), HostChar(0xFEFF));
        return choice;
    case 2: {
        std::string crlf;
        for (const char c : pem)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        pem = crlf;
        break;
    }
    case 3:
        pem = "some text before the key\n" + pem + "and after";
        break;
    case 4:
        pem.resize(pem.size() / 2);
        choice.key = -1;
        break;
    default:
        break;
    }
    choice.text.units = H(pem);
    return choice;
}

// The claims and token as the host can see them, taken after every step.
struct State {
    int32_t dumpStatus = 0;
    std::string dump;
    int32_t encodedStatus = 0;
    std::string header;   // encoded segments; the signature is not kept,
    std::string payload;  // ECDSA differs from call to call
    int32_t algorithm = -1;
    // The claim JSON, from the dump or else from the encoded payload.
    bool claimsKnown = false;
    std::string claims;

    bool operator==(const State& other) const
    {
        return dumpStatus == other.dumpStatus && dump == other.dump && encodedStatus == other.encodedStatus &&
               header == other.header && payload == other.payload && algorithm == other.algorithm;
    }
    std::string Describe() const
    {
        return "dump " + std::to_string(dumpStatus) + " " + dump + "\nencoded " + std::to_string(encodedStatus) +
               " " + header + "." + payload + "\nalgorithm " + std::to_string(algorithm);
    }
};

const char* const kAlgorithmNames[] = {"none",  "HS256", "HS384", "HS512", "RS256",
                                       "RS384", "RS512", "ES256", "ES384", "ES512"};

const EVP_MD* DigestOf(int32_t algorithm)
{
    switch ((algorithm - 1) % 3) {
    case 0:
        return EVP_sha256();
    case 1:
        return EVP_sha384();
    default:
        return EVP_sha512();
    }
}

std::string HeaderFor(int32_t algorithm)
{
    if (algorithm == 0)
        return R"({"alg":"none"})";
    return std::string(R"({"typ":"JWT","alg":")") + kAlgorithmNames[algorithm] + "\"}";
}

bool IsAscii(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == 0)
            return false;
    }
    return true;
}

bool IsBase64Url(const std::string& segment)
{
    for (const char c : segment) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string PublicPemOf(const char* privatePem)
{
    std::string pem;
    BIO* in = BIO_new_mem_buf(privatePem, -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, const_cast<char*>(""));
    BIO_free(in);
    if (key == nullptr)
        return pem;
    BIO* out = BIO_new(BIO_s_mem());
    if (PEM_write_bio_PUBKEY(out, key) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(out, &data);
        pem.assign(data, static_cast<size_t>(length));
    }
    BIO_free(out);
    EVP_PKEY_free(key);
    return pem;
}

// The public halves of the test keys, made once.
const std::string& PublicKey(int index)
{
    static std::string keys[kFuzzKeyCount];
    static bool made = false;
    if (!made) {
        for (unsigned i = 0; i < kFuzzKeyCount; ++i)
            keys[i] = PublicPemOf(kFuzzKeys[i]);
        made = true;
    }
    return keys[index];
}

class Fuzzer {
public:
    explicit Fuzzer(Input& in) : m_in(in), m_owned(jwtgen_test::NewGenerator())
    {
        Check(m_owned != nullptr, "the factory gave no generator");
        g = m_owned.get();
        m_state = Take();
    }

    void Run()
    {
        for (int step = 0; step < kMaxSteps && !m_in.Empty(); ++step)
            Step();
    }

private:
    // One operation: an opcode byte, a byte that picks among similar
    // operations or a small argument, then the operation's own arguments.
    void Step()
    {
        const uint8_t op = m_in.Byte();
        const uint8_t which = m_in.Byte();
        (this->*kOperations[op % kOperationCount])(which);
    }

    using Operation = void (Fuzzer::*)(uint8_t which);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*TextSetter)(const HostChar*);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*TextGetter)(const HostChar**);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*IntegerSetter)(int32_t);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*IntegerGetter)(int32_t*);
    static constexpr TextSetter kTextSetters[] = {&IJWTGenerator::SetSubject, &IJWTGenerator::SetIssuer,
                                                  &IJWTGenerator::SetAudience, &IJWTGenerator::SetJWTId};
    static constexpr TextGetter kTextGetters[] = {&IJWTGenerator::GetSubject, &IJWTGenerator::GetIssuer,
                                                  &IJWTGenerator::GetAudience, &IJWTGenerator::GetJWTId};
    static constexpr IntegerSetter kIntegerSetters[] = {&IJWTGenerator::SetExpiration, &IJWTGenerator::SetNotBefore,
                                                        &IJWTGenerator::SetIssuedAt};
    static constexpr IntegerGetter kIntegerGetters[] = {&IJWTGenerator::GetExpiration, &IJWTGenerator::GetNotBefore,
                                                        &IJWTGenerator::GetIssuedAt};

    void SetTextClaim(uint8_t which)
    {
        const Text value = ReadText(m_in, false);
        Mutated("text setter", (g->*kTextSetters[which % 4])(value.get()),
                {JWT::JWT_OK, JWT::JWT_ERR_EXISTS, JWT::JWT_ERR_INVALID});
    }

    void GetTextClaim(uint8_t which)
    {
        const HostChar* out = kUntouched;
        const int32_t status = (g->*kTextGetters[which % 4])(&out);
        TextOut("text getter", status, out,
                {JWT::JWT_OK, JWT::JWT_ERR_TEXT, JWT::JWT_ERR_NOT_FOUND, JWT::JWT_ERR_WRONG_KIND});
    }

    void SetIntegerClaim(uint8_t which)
    {
        const int32_t value = m_in.Word();
        Mutated("integer setter", (g->*kIntegerSetters[which % 3])(value), {JWT::JWT_OK, JWT::JWT_ERR_EXISTS});
    }

    void GetIntegerClaim(uint8_t which)
    {
        int32_t out = kUntouchedWord;
        const int32_t status = (g->*kIntegerGetters[which % 3])(&out);
        WordOut("integer getter", status, out, false);
    }

    void AddBooleanClaim(uint8_t which)
    {
        const Text name = ReadText(m_in, true);
        const int32_t word = (which & 1) != 0 ? m_in.Word() : which >> 1;
        Mutated("AddClaim boolean", g->AddClaim(name.get(), static_cast<Boolean>(word)),
                {JWT::JWT_OK, JWT::JWT_ERR_EXISTS, JWT::JWT_ERR_INVALID});
    }

    void AddIntegerClaim(uint8_t)
    {
        const Text name = ReadText(m_in, true);
        const int32_t value = m_in.Word();
        Mutated("AddClaim integer", g->AddClaim(name.get(), value),
                {JWT::JWT_OK, JWT::JWT_ERR_EXISTS, JWT::JWT_ERR_INVALID});
    }

    void AddTextClaim(uint8_t)
    {
        const Text name = ReadText(m_in, true);
        const Text value = ReadText(m_in, false);
        Mutated("AddClaim text", g->AddClaim(name.get(), value.get()),
                {JWT::JWT_OK, JWT::JWT_ERR_EXISTS, JWT::JWT_ERR_INVALID});
    }

    void AddJsonClaims(uint8_t)
    {
        const Text json = ReadJson(m_in);
        Mutated("AddClaim JSON", g->AddClaim(json.get()), {JWT::JWT_OK, JWT::JWT_ERR_EXISTS});
    }

    void GetClaim(uint8_t which)
    {
        const Text name = ReadText(m_in, true);
        if (which % 3 == 0) {
            Boolean out = static_cast<Boolean>(kUntouchedWord);
            const int32_t status = g->GetClaim(name.get(), &out);
            WordOut("GetClaim boolean", status, static_cast<int32_t>(out), true);
        } else if (which % 3 == 1) {
            int32_t out = kUntouchedWord;
            WordOut("GetClaim integer", g->GetClaim(name.get(), &out), out, false);
        } else {
            const HostChar* out = kUntouched;
            const int32_t status = g->GetClaim(name.get(), &out);
            TextOut("GetClaim text", status, out,
                    {JWT::JWT_OK, JWT::JWT_ERR_TEXT, JWT::JWT_ERR_NOT_FOUND, JWT::JWT_ERR_WRONG_KIND});
        }
    }

    void DeleteClaim(uint8_t)
    {
        const Text name = ReadText(m_in, true);
        Mutated("DeleteClaim", g->DeleteClaim(name.get()), {JWT::JWT_OK});
    }

    void GenerateToken(uint8_t which)
    {
        const int32_t flag = (which & 1) != 0 ? m_in.Word() : which >> 1;
        const HostChar* out = kUntouched;
        const int32_t status = g->GenerateToken(&out, static_cast<Boolean>(flag));
        if (flag != 0 && status == JWT::JWT_OK)
            CheckEncoded(U8(out), m_state.algorithm);
        if (flag == 0 && status == JWT::JWT_OK)
            Check(U8(out) == m_state.dump, "the dump differs from one call to the next");
        TextOut("GenerateToken", status, out, {JWT::JWT_OK, JWT::JWT_ERR_TEXT, JWT::JWT_ERR_GENERATE});
        Check(flag == 0 ? status == m_state.dumpStatus : status == m_state.encodedStatus,
              "GenerateToken disagrees with itself", m_state.Describe());
    }

    void SetKey(uint8_t)
    {
        const KeyChoice key = ReadKey(m_in);
        Check(g->SetKey(key.text.get()) == JWT::JWT_OK, "SetKey refused");
        m_keyStored = !key.text.null && !key.text.units.empty() && key.text.units[0] != 0;
        m_keyText = m_keyStored ? HostString(key.text.units.c_str()) : HostString();
        m_keyIndex = key.key;
        Unchanged("SetKey");
    }

    void GetKey(uint8_t)
    {
        const HostChar* out = kUntouched;
        Check(g->GetKey(&out) == JWT::JWT_OK, "GetKey refused");
        if (m_keyStored)
            Check(out != nullptr && HostString(out) == m_keyText, "GetKey hands out another text");
        else
            Check(out == nullptr, "GetKey hands out a key where none is stored");
        Unchanged("GetKey");
    }

    // Mostly the codes -1 to 10, now and then any word.
    void SetAlgorithmCode(uint8_t which) { SetAlgorithm(which < 200 ? which % 12 - 1 : m_in.Word()); }

    void GetAlgorithm(uint8_t)
    {
        int32_t out = kUntouchedWord;
        Check(g->GetAlgorithm(&out) == JWT::JWT_OK, "GetAlgorithm refused");
        Check(out == m_algorithm, "GetAlgorithm reports another algorithm", std::to_string(out));
        Unchanged("GetAlgorithm");
    }

    // By opcode; the order is that of the seed corpus and must stay.
    static constexpr Operation kOperations[] = {
        &Fuzzer::SetTextClaim,    &Fuzzer::GetTextClaim, &Fuzzer::SetIntegerClaim, &Fuzzer::GetIntegerClaim,
        &Fuzzer::AddBooleanClaim, &Fuzzer::AddIntegerClaim, &Fuzzer::AddTextClaim, &Fuzzer::AddJsonClaims,
        &Fuzzer::GetClaim,        &Fuzzer::DeleteClaim,  &Fuzzer::GenerateToken,   &Fuzzer::SetKey,
        &Fuzzer::GetKey,          &Fuzzer::SetAlgorithmCode, &Fuzzer::GetAlgorithm,
    };
    static constexpr size_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

    void SetAlgorithm(int32_t code)
    {
        const int32_t status = g->SetAlgorithm(code);
        int32_t expected = JWT::JWT_OK;
        const bool keyed = code >= 1 && code <= 10;
        const bool onlyMark = m_keyText.size() == 1 && (m_keyText[0] == 0xFEFF || m_keyText[0] == 0xFFFE);
        if (keyed && !m_keyStored)
            expected = JWT::JWT_ERR_NO_KEY;
        else if (keyed && (code == 10 || onlyMark || HasLoneSurrogate(m_keyText)))
            expected = JWT::JWT_ERR_INVALID;
        Check(status == expected, "SetAlgorithm status", std::to_string(code) + " gave " + std::to_string(status));

        const State before = m_state;
        m_algorithm = status == JWT::JWT_OK && code >= 1 && code <= 9 ? code : 0;
        m_loadedIndex = m_algorithm != 0 ? m_keyIndex : -1;
        m_loadedKey = m_algorithm != 0 ? NarrowKey() : std::string();
        m_state = Take();
        Check(m_state.algorithm == m_algorithm, "the token's algorithm is not the one chosen");
        if (m_state.claimsKnown && before.claimsKnown)
            Check(m_state.claims == before.claims, "SetAlgorithm changed the claims",
                  before.claims + "\n" + m_state.claims);
    }

    // A lone or reversed surrogate: the text has no exact narrow form.
    static bool HasLoneSurrogate(const HostString& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const uint16_t unit = static_cast<uint16_t>(text[i]);
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return true;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const uint16_t next = i + 1 < text.size() ? static_cast<uint16_t>(text[i + 1]) : 0;
                if (next < 0xDC00 || next > 0xDFFF)
                    return true;
                ++i;
            }
        }
        return false;
    }

    // Whether the test key at index signs under the algorithm: the type
    // must be the algorithm's, an ECDSA key on the algorithm's curve, an RSA
    // key of 2048 bits or more (see fuzz_keys.h).
    static bool KeyFits(int index, int32_t algorithm)
    {
        switch (index) {
        case 0:
            return algorithm >= 4 && algorithm <= 6;
        case 2:
            return algorithm == 7;
        case 3:
            return algorithm == 8;
        case 4:
            return algorithm == 9;
        default:
            return false;
        }
    }

    // The key bytes SetAlgorithm loads: the key text without one leading
    // byte-order mark, in UTF-8 (the ANSI code page here).
    std::string NarrowKey() const
    {
        HostString rest = m_keyText;
        if (!rest.empty() && (rest[0] == 0xFEFF || rest[0] == 0xFFFE))
            rest.erase(0, 1);
        return U8(rest.c_str());
    }

    static bool OneOf(int32_t status, std::initializer_list<int32_t> allowed)
    {
        for (const int32_t a : allowed) {
            if (status == a)
                return true;
        }
        return false;
    }

    void Mutated(const char* what, int32_t status, std::initializer_list<int32_t> allowed)
    {
        Check(OneOf(status, allowed), what, "status " + std::to_string(status));
        const State before = m_state;
        m_state = Take();
        if (status != JWT::JWT_OK)
            Check(m_state == before, "a refused operation changed the token", std::string(what) + "\nbefore:\n" +
                                                                                   before.Describe() + "\nafter:\n" +
                                                                                   m_state.Describe());
    }

    void Unchanged(const char* what)
    {
        const State before = m_state;
        m_state = Take();
        Check(m_state == before, "an operation that only reads changed the token",
              std::string(what) + "\nbefore:\n" + before.Describe() + "\nafter:\n" + m_state.Describe());
    }

    void TextOut(const char* what, int32_t status, const HostChar* out, std::initializer_list<int32_t> allowed)
    {
        Check(OneOf(status, allowed), what, "status " + std::to_string(status));
        if (status == JWT::JWT_OK) {
            Check(out != nullptr && out != kUntouched, "no text handed out", what);
            const std::string text = U8(out);
            Check(!text.empty() && IsAscii(text), "text handed out is empty or not ASCII", what);
        } else {
            Check(out == kUntouched, "out-parameter written on failure", what);
        }
        Unchanged(what);
    }

    void WordOut(const char* what, int32_t status, int32_t out, bool boolean)
    {
        Check(OneOf(status, {JWT::JWT_OK, JWT::JWT_ERR_NOT_FOUND, JWT::JWT_ERR_WRONG_KIND}), what,
              "status " + std::to_string(status));
        if (status != JWT::JWT_OK)
            Check(out == kUntouchedWord, "out-parameter written on failure", what);
        else if (boolean)
            Check(out == 0 || out == 1, "boolean handed out as neither 1 nor 0", std::to_string(out));
        Unchanged(what);
    }

    void CheckEncoded(const std::string& token, int32_t algorithm)
    {
        Check(IsAscii(token), "encoded token not ASCII", token);
        TokenParts parts;
        Check(jwtgen_test::SplitToken(token, &parts), "encoded token without three segments", token);
        Check(IsBase64Url(parts.header) && IsBase64Url(parts.payload) && IsBase64Url(parts.signature),
              "segment outside base64url", token);
        std::string header;
        Check(jwtgen_test::Base64UrlDecode(parts.header, &header) && header == HeaderFor(algorithm),
              "header is not that of the algorithm", header);
        std::string payload;
        Check(jwtgen_test::Base64UrlDecode(parts.payload, &payload), "payload is no base64url", token);
        std::string signature;
        Check(jwtgen_test::Base64UrlDecode(parts.signature, &signature), "signature is no base64url", token);
        if (algorithm == 0) {
            Check(signature.empty(), "unsigned token with a signature", token);
            return;
        }
        if (algorithm <= 3) {
            Check(signature == jwtgen_test::HmacOf(DigestOf(algorithm), m_loadedKey, parts.signingInput),
                  "HMAC does not check out", token);
            return;
        }
        if (m_loadedIndex < 0)
            return;  // a key text of the input's own making: no public half known
        const std::string& publicKey = PublicKey(m_loadedIndex);
        const bool verified = algorithm <= 6 ? jwtgen_test::VerifyWithPublicKey(publicKey, DigestOf(algorithm),
                                                                                 parts.signingInput, signature)
                                             : jwtgen_test::VerifyEcdsaRawSignature(publicKey, DigestOf(algorithm),
                                                                                     parts.signingInput, signature);
        Check(verified, "signature does not check out with the key's public half", token);
    }

    State Take()
    {
        State state;
        const HostChar* out = nullptr;
        state.dumpStatus = g->GenerateToken(&out, false);
        Check(OneOf(state.dumpStatus, {JWT::JWT_OK, JWT::JWT_ERR_TEXT}), "dump status",
              std::to_string(state.dumpStatus));
        if (state.dumpStatus == JWT::JWT_OK)
            state.dump = U8(out);
        Check(g->GetAlgorithm(&state.algorithm) == JWT::JWT_OK, "GetAlgorithm refused");
        Check(state.algorithm >= 0 && state.algorithm <= 9, "algorithm out of range");

        state.encodedStatus = g->GenerateToken(&out, true);
        Check(state.encodedStatus == JWT::JWT_OK || (state.algorithm >= 4 && state.encodedStatus == JWT::JWT_ERR_GENERATE),
              "encoded token refused", std::to_string(state.encodedStatus));
        if (state.algorithm >= 4 && m_loadedIndex >= 0)
            Check((state.encodedStatus == JWT::JWT_OK) == KeyFits(m_loadedIndex, state.algorithm),
                  "a test key signs where it must not, or not where it must",
                  std::to_string(m_loadedIndex) + " under " + std::to_string(state.algorithm) + " gave " +
                      std::to_string(state.encodedStatus));
        if (state.encodedStatus == JWT::JWT_OK) {
            const std::string token = U8(out);
            CheckEncoded(token, state.algorithm);
            TokenParts parts;
            jwtgen_test::SplitToken(token, &parts);
            state.header = parts.header;
            state.payload = parts.payload;
            std::string payload;
            jwtgen_test::Base64UrlDecode(parts.payload, &payload);
            if (state.dumpStatus == JWT::JWT_OK)
                Check(state.dump == HeaderFor(state.algorithm) + "." + payload, "dump and token disagree",
                      state.dump + "\n" + payload);
            state.claimsKnown = true;
            state.claims = payload;
        }
        if (state.dumpStatus == JWT::JWT_OK) {
            const std::string header = HeaderFor(state.algorithm) + ".";
            Check(state.dump.compare(0, header.size(), header) == 0, "dump without its header", state.dump);
            state.claimsKnown = true;
            state.claims = state.dump.substr(header.size());
        }
        return state;
    }

    static constexpr int32_t kUntouchedWord = static_cast<int32_t>(0xA5A5A5A5u);
    static const HostChar kUntouched[];

    Input& m_in;
    GeneratorPtr m_owned;
    IJWTGenerator* g = nullptr;
    State m_state;

    // What the host knows it gave.
    bool m_keyStored = false;
    HostString m_keyText;
    int m_keyIndex = -1;
    int32_t m_algorithm = 0;
    int m_loadedIndex = -1;
    std::string m_loadedKey;
};

const HostChar Fuzzer::kUntouched[] = {u'?', 0};

} // namespace
} // namespace jwtgen_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    jwtgen_test::Module::Get();
    jwtgen_fuzz::PublicKey(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jwtgen_fuzz::Input in(data, size);
    jwtgen_fuzz::Fuzzer fuzzer(in);
    fuzzer.Run();
    return 0;
}
