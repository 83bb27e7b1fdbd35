// A generator whose token object could not be created. The token library's
// jwt_new is interposed from this executable (exported with -rdynamic), so
// the module's reference resolves here; it fails on demand and otherwise
// forwards to the library. The shipped module carries no hook for this.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "support/testutil.h"

// Checks that a generator left without its token object answers with JWT_ERR_NO_TOKEN, keeps its
// key text usable and can still be destroyed. One flag decides whether the replacement jwt_new
// fails or forwards, and one counter records that it was reached. The flag is raised only while a
// generator is constructed, so generators with and without a token can exist in one process. The
// first test proves the interposition itself; the others then run the interface methods, the raw
// table slots, the key text and destruction against such generators.
struct jwt;

namespace {

// Read by jwt_new and raised only in NewGeneratorWithoutToken. It is a plain variable, as is the
// counter, so generators must be created on one thread at a time.
bool g_failTokenCreation = false;
// Runs for the whole process and is never reset, so a test has to compare it with a value it read
// beforehand.
int g_tokenCreationCalls = 0;

typedef int (*JwtNewFn)(struct jwt**);

// Finds the library's jwt_new in two steps, first past this executable in the global search order,
// then through the module's handle, which also covers the module's dependencies.
JwtNewFn RealJwtNew()
{
    static JwtNewFn real = nullptr;
    // Only a successful lookup is kept; after a null result the next call searches again.
    if (real == nullptr) {
        // The library is loaded as a dependency of the module, outside this
        // executable's scope, so look it up from the module when the next
        // object in the global scope does not have it.
        void* symbol = dlsym(RTLD_NEXT, "jwt_new");
        if (symbol == nullptr)
            symbol = dlsym(jwtgen_test::Module::Get().handle(), "jwt_new");
        real = reinterpret_cast<JwtNewFn>(symbol);
    }
    return real;
}

} // namespace

// C linkage keeps the name unmangled and default visibility keeps it exportable. Without either,
// the module's reference could not bind to this definition.
extern "C" __attribute__((visibility("default"))) int jwt_new(struct jwt** token)
{
    // Counted before the flag is looked at, so failed and forwarded creations both add one.
    ++g_tokenCreationCalls;
    if (g_failTokenCreation) {
        *token = nullptr;
        // A nonzero result is how jwt_new reports failure; the null token above goes with it.
        return ENOMEM;
    }
    const JwtNewFn real = RealJwtNew();
    // If the lookup came back to this very function, forwarding would recurse without end, so that
    // case is treated like a missing symbol.
    if (real == nullptr || real == &jwt_new)
        return ENOSYS;
    return real(token);
}

namespace jwtgen_test {
namespace {

// Yields a generator whose constructor saw jwt_new fail. The pointer itself is not checked here;
// callers do that where they need it.
GeneratorPtr NewGeneratorWithoutToken()
{
    // The flag must be up before construction and down right after it, or generators created later
    // would lack a token as well.
    g_failTokenCreation = true;
    GeneratorPtr generator = NewGenerator();
    g_failTokenCreation = false;
    return generator;
}

// The interposer must be what the module calls, or every test below would
// prove nothing: a failed creation is seen here, a forwarded one works.
TEST(NoToken, InterposedTokenCreationReachesTheModule)
{
    const int before = g_tokenCreationCalls;
    GeneratorPtr normal = NewGenerator();
    ASSERT_NE(normal, nullptr);
    // Fatal, because the remaining checks mean nothing if the module bound to another jwt_new.
    ASSERT_EQ(g_tokenCreationCalls, before + 1) << "the module does not call this executable's jwt_new";
    EXPECT_EQ(normal->SetSubject(JWTGEN_TEXT("forwarded")), JWT_OK);

    GeneratorPtr without = NewGeneratorWithoutToken();
    EXPECT_EQ(g_tokenCreationCalls, before + 2);
    // The factory hands it out all the same.
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->SetSubject(JWTGEN_TEXT("x")), JWT_ERR_NO_TOKEN);
    // Creation is tried once, at construction, and never again.
    EXPECT_EQ(without->SetSubject(JWTGEN_TEXT("x")), JWT_ERR_NO_TOKEN);
    // Still two more than at the start: one for the normal generator, one for the failed one, none
    // for the two SetSubject calls.
    EXPECT_EQ(g_tokenCreationCalls, before + 2);
}

// One call with its arguments already bound, so a single loop can run methods of different
// signatures against a generator.
struct Operation {
    std::string what;
    std::function<int32_t(IJWTGenerator*)> call;
    // What an out-parameter held after the call; it must still hold the
    // sentinel it was given.
    std::function<bool()> untouched;
};

const HostChar* const kSentinelText = JWTGEN_TEXT("sentinel");

// Every operation that needs the token object, with arguments of every
// sort: texts good and bad, null and live out-pointers, any number.
std::vector<Operation> OperationsNeedingTheToken()
{
    // Static because the lambdas returned below keep its c_str() pointer after this function has
    // ended.
    static const HostString mark{HostChar(0xFEFF)};
    const std::vector<const HostChar*> texts = {nullptr,           JWTGEN_TEXT(""),
                                                JWTGEN_TEXT("sub"), JWTGEN_TEXT("x"),
                                                JWTGEN_TEXT("{\"a\":1}"), mark.c_str()};
    const std::vector<int32_t> numbers = {0, 1, -1, 2, 5, 10, 11, INT32_MIN, INT32_MAX};

    // These three slots are static for the same reason, and operations share them. Each call puts
    // the sentinel back first, so untouched() must run straight after its own call, before another
    // operation resets the slot.
    static const HostChar* outText = nullptr;
    static int32_t outWord = 0;
    static JWT::Boolean outBoolean = JWT::Boolean::False;
    auto textOut = [] { outText = kSentinelText; return &outText; };
    auto wordOut = [] { outWord = kUntouchedWord; return &outWord; };
    auto booleanOut = [] { outBoolean = static_cast<JWT::Boolean>(kUntouchedWord); return &outBoolean; };
    auto textUntouched = [] { return outText == kSentinelText; };
    auto wordUntouched = [] { return outWord == kUntouchedWord; };
    // Compared as int32_t because the sentinel was cast into the enum and need not be one of its
    // named values.
    auto booleanUntouched = [] { return static_cast<int32_t>(outBoolean) == kUntouchedWord; };
    auto nothing = [] { return true; };

    typedef int32_t (JWTGEN_CALL IJWTGenerator::*TextSetter)(const HostChar*);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*TextGetter)(const HostChar**);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*IntegerSetter)(int32_t);
    typedef int32_t (JWTGEN_CALL IJWTGenerator::*IntegerGetter)(int32_t*);
    const std::pair<const char*, TextSetter> textSetters[] = {
        {"SetSubject", &IJWTGenerator::SetSubject}, {"SetIssuer", &IJWTGenerator::SetIssuer},
        {"SetAudience", &IJWTGenerator::SetAudience}, {"SetJWTId", &IJWTGenerator::SetJWTId}};
    const std::pair<const char*, TextGetter> textGetters[] = {
        {"GetSubject", &IJWTGenerator::GetSubject}, {"GetIssuer", &IJWTGenerator::GetIssuer},
        {"GetAudience", &IJWTGenerator::GetAudience}, {"GetJWTId", &IJWTGenerator::GetJWTId}};
    // SetAlgorithm is no claim setter, but it shares the int32_t signature and so fits this table.
    const std::pair<const char*, IntegerSetter> integerSetters[] = {
        {"SetExpiration", &IJWTGenerator::SetExpiration}, {"SetNotBefore", &IJWTGenerator::SetNotBefore},
        {"SetIssuedAt", &IJWTGenerator::SetIssuedAt}, {"SetAlgorithm", &IJWTGenerator::SetAlgorithm}};
    const std::pair<const char*, IntegerGetter> integerGetters[] = {
        {"GetExpiration", &IJWTGenerator::GetExpiration}, {"GetNotBefore", &IJWTGenerator::GetNotBefore},
        {"GetIssuedAt", &IJWTGenerator::GetIssuedAt}, {"GetAlgorithm", &IJWTGenerator::GetAlgorithm}};

    // With 6 texts and 9 numbers the list holds 24 + 8 + 36 + 8 entries from the four tables, 6 *
    // 32 from the claim calls and 9 * 2 from GenerateToken: 286 in all.
    std::vector<Operation> ops;
    // The lambdas write set = set because C++17 does not let a lambda capture a structured binding
    // directly.
    for (const auto& [name, set] : textSetters)
        for (const HostChar* t : texts)
            ops.push_back({name, [set = set, t](IJWTGenerator* g) { return (g->*set)(t); }, nothing});
    for (const auto& [name, get] : textGetters) {
        ops.push_back({name, [get = get, textOut](IJWTGenerator* g) { return (g->*get)(textOut()); }, textUntouched});
        ops.push_back({std::string(name) + " null out", [get = get](IJWTGenerator* g) { return (g->*get)(nullptr); },
                       nothing});
    }
    for (const auto& [name, set] : integerSetters)
        for (const int32_t n : numbers)
            ops.push_back({name, [set = set, n](IJWTGenerator* g) { return (g->*set)(n); }, nothing});
    for (const auto& [name, get] : integerGetters) {
        ops.push_back({name, [get = get, wordOut](IJWTGenerator* g) { return (g->*get)(wordOut()); }, wordUntouched});
        ops.push_back({std::string(name) + " null out", [get = get](IJWTGenerator* g) { return (g->*get)(nullptr); },
                       nothing});
    }

    for (const HostChar* name : texts) {
        for (const int32_t n : numbers) {
            // The cast selects the Boolean overload; the same n passed bare below selects the
            // integer one.
            ops.push_back({"AddClaim boolean",
                           [name, n](IJWTGenerator* g) { return g->AddClaim(name, static_cast<JWT::Boolean>(n)); },
                           nothing});
            ops.push_back({"AddClaim integer", [name, n](IJWTGenerator* g) { return g->AddClaim(name, n); }, nothing});
        }
        for (const HostChar* value : texts)
            ops.push_back({"AddClaim text", [name, value](IJWTGenerator* g) { return g->AddClaim(name, value); },
                           nothing});
        ops.push_back({"AddClaim JSON", [name](IJWTGenerator* g) { return g->AddClaim(name); }, nothing});
        ops.push_back({"GetClaim boolean", [name, booleanOut](IJWTGenerator* g) { return g->GetClaim(name, booleanOut()); },
                       booleanUntouched});
        ops.push_back({"GetClaim integer", [name, wordOut](IJWTGenerator* g) { return g->GetClaim(name, wordOut()); },
                       wordUntouched});
        ops.push_back({"GetClaim text", [name, textOut](IJWTGenerator* g) { return g->GetClaim(name, textOut()); },
                       textUntouched});
        // The null pointer needs its type here and in the next two entries: a bare nullptr would
        // fit several GetClaim overloads.
        ops.push_back({"GetClaim boolean null out",
                       [name](IJWTGenerator* g) { return g->GetClaim(name, static_cast<JWT::Boolean*>(nullptr)); },
                       nothing});
        ops.push_back({"GetClaim integer null out",
                       [name](IJWTGenerator* g) { return g->GetClaim(name, static_cast<int32_t*>(nullptr)); }, nothing});
        ops.push_back({"GetClaim text null out",
                       [name](IJWTGenerator* g) { return g->GetClaim(name, static_cast<const HostChar**>(nullptr)); },
                       nothing});
        ops.push_back({"DeleteClaim", [name](IJWTGenerator* g) { return g->DeleteClaim(name); }, nothing});
    }
    // Flags other than 0 and 1 are included, since the missing token must be reported before the
    // flag matters.
    for (const int32_t flag : numbers) {
        ops.push_back({"GenerateToken",
                       [flag, textOut](IJWTGenerator* g) { return g->GenerateToken(textOut(), static_cast<JWT::Boolean>(flag)); },
                       textUntouched});
        ops.push_back({"GenerateToken null out",
                       [flag](IJWTGenerator* g) { return g->GenerateToken(nullptr, static_cast<JWT::Boolean>(flag)); },
                       nothing});
    }
    return ops;
}

// Every operation that needs the token object reports its absence first,
// whatever its arguments, writes no out-parameter, and the status reaches
// the host unchanged.
TEST(NoToken, EveryOperationNeedingTheTokenReportsNoToken)
{
    GeneratorPtr g = NewGeneratorWithoutToken();
    ASSERT_NE(g, nullptr);
    // A key text stored first changes nothing for SetAlgorithm.
    ASSERT_EQ(g->SetKey(JWTGEN_TEXT("secret")), JWT_OK);
    const std::vector<Operation> ops = OperationsNeedingTheToken();
    // One generator serves the whole list, so an operation that created a token or changed the
    // state would show up in a later one.
    for (const Operation& op : ops) {
        SCOPED_TRACE(op.what);
        EXPECT_EQ(op.call(g.get()), JWT_ERR_NO_TOKEN);
        EXPECT_TRUE(op.untouched());
    }
}

// The table carries the status too: raw slot calls of every operation that
// needs the token.
TEST(NoToken, RawSlotsReportNoToken)
{
    GeneratorPtr g = NewGeneratorWithoutToken();
    IJWTGenerator* x = g.get();
    // Both out-variables are set once and checked after the last call, so a write by any getter
    // slot or by GenerateToken shows at the end.
    const HostChar* text = kSentinelText;
    int32_t word = kUntouchedWord;
    const HostChar* name = JWTGEN_TEXT("n");
    for (const Slot slot : {kSetSubject, kSetIssuer, kSetAudience, kSetJWTId}) {
        EXPECT_EQ(CallSlot(x, slot, name), JWT_ERR_NO_TOKEN) << slot;
    }
    for (const Slot slot : {kGetSubject, kGetIssuer, kGetAudience, kGetJWTId}) {
        EXPECT_EQ(CallSlot(x, slot, &text), JWT_ERR_NO_TOKEN) << slot;
    }
    for (const Slot slot : {kSetExpiration, kSetNotBefore, kSetIssuedAt, kSetAlgorithm}) {
        EXPECT_EQ(CallSlot(x, slot, int32_t{1}), JWT_ERR_NO_TOKEN) << slot;
    }
    for (const Slot slot : {kGetExpiration, kGetNotBefore, kGetIssuedAt, kGetAlgorithm}) {
        EXPECT_EQ(CallSlot(x, slot, &word), JWT_ERR_NO_TOKEN) << slot;
    }
    EXPECT_EQ(CallSlot(x, kAddBoolean, name, int32_t{1}), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kAddInteger, name, int32_t{1}), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kAddText, name, name), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kAddJson, name), JWT_ERR_NO_TOKEN);
    // The Boolean getter is given the same 32-bit word as the integer getter.
    EXPECT_EQ(CallSlot(x, kGetBoolean, name, &word), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kGetInteger, name, &word), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kGetText, name, &text), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kDeleteClaim, name), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(CallSlot(x, kGenerateToken, &text, int32_t{1}), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(text, kSentinelText);
    EXPECT_EQ(word, kUntouchedWord);
    // Ownership is released first; otherwise the smart pointer would destroy the generator a
    // second time.
    EXPECT_EQ(CallSlot(g.release(), kDestroy), JWT_OK);
}

// The key text needs no token object.
TEST(NoToken, KeyTextWorksWithoutToken)
{
    GeneratorPtr g = NewGeneratorWithoutToken();
    // Starts as the sentinel so that the null read back proves GetKey wrote it.
    const HostChar* key = kSentinelText;
    EXPECT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(key, nullptr);

    EXPECT_EQ(g->SetKey(JWTGEN_TEXT("first key")), JWT_OK);
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(U8(key), "first key");
    const HostChar* again = nullptr;
    ASSERT_EQ(g->GetKey(&again), JWT_OK);
    // With no SetKey in between, both reads must hand out the same pointer, not merely equal text.
    EXPECT_EQ(again, key);

    // Passes the generator's own text back in, so the setter must not drop the old text before
    // taking over the new. The pointer is fetched again before it is read.
    EXPECT_EQ(g->SetKey(key), JWT_OK);
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(U8(key), "first key");

    EXPECT_EQ(g->SetKey(JWTGEN_TEXT("second")), JWT_OK);
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(U8(key), "second");

    EXPECT_EQ(g->SetKey(nullptr), JWT_OK);
    ASSERT_EQ(g->GetKey(&key), JWT_OK);
    EXPECT_EQ(key, nullptr);
    // The key was just cleared, yet the missing token is what gets reported.
    EXPECT_EQ(g->SetAlgorithm(JWT::JWT_ALGORITHM_HS256), JWT_ERR_NO_TOKEN);
}

TEST(NoToken, DestroyReturnsOk)
{
    // Even rounds store a key and odd ones do not, so 50 generators are destroyed with a key text
    // and 50 without.
    for (int i = 0; i < 100; ++i) {
        GeneratorPtr g = NewGeneratorWithoutToken();
        ASSERT_NE(g, nullptr);
        if (i % 2 == 0) {
            ASSERT_EQ(g->SetKey(JWTGEN_TEXT("key to release")), JWT_OK);
        }
        EXPECT_EQ(g.release()->Destroy(), JWT_OK);
    }
}

// Generators without a token object and with one live side by side.
TEST(NoToken, OtherGeneratorsAreUnaffected)
{
    // The failing one is created first, which also shows that the flag is down again for the next.
    GeneratorPtr without = NewGeneratorWithoutToken();
    GeneratorPtr with = NewGenerator();
    EXPECT_EQ(without->SetSubject(JWTGEN_TEXT("a")), JWT_ERR_NO_TOKEN);
    EXPECT_EQ(with->SetSubject(JWTGEN_TEXT("a")), JWT_OK);
    const HostChar* subject = nullptr;
    EXPECT_EQ(with->GetSubject(&subject), JWT_OK);
    EXPECT_EQ(U8(subject), "a");
    EXPECT_EQ(without.release()->Destroy(), JWT_OK);
    // The remaining generator must keep working after its neighbour is destroyed.
    EXPECT_EQ(with->SetIssuer(JWTGEN_TEXT("b")), JWT_OK);
}

} // namespace
} // namespace jwtgen_test
