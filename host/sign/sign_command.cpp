#include "host/sign/sign_command.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <new>
#include <string>

#include <jwtgen/jwtgen.h>

#include "host/platform/command_text.h"
#include "host/shared/command_output.h"
#include "host/shared/exit_codes.h"
#include "host/shared/file_reader.h"
#include "host/shared/key_file.h"
#include "host/sign/claims_json.h"
#include "host/sign/dead_token.h"
#include "host/sign/hmac_key_text.h"
#include "host/sign/module_loader.h"
#include "host/sign/module_text.h"
#include "host/sign/token_builder.h"

namespace jwtgen_host {
namespace {

// Thrown where memory runs out, so that every way there exits 4.
void NoMemory() { throw std::bad_alloc(); }

// Replaces every --json @FILE by the file's text, and checks every claims
// JSON before the module sees it.
bool ReadClaims(SignOptions* options, std::string* error)
{
    for (ClaimOption& claim : options->claims) {
        std::string where = claim.option;
        if (claim.kind == ClaimOptionKind::JsonFile) {
            SecretBuffer<char> bytes;
            ReadProblem problem;
            const ReadStatus status = ReadTextFile(claim.text, &bytes, &problem);
            if (status == ReadStatus::NoMemory)
                NoMemory();
            if (status != ReadStatus::Ok) {
                *error = DescribeReadProblem("claims file", claim.text, status, problem)
                    + "; give --json @ a file of JSON text";
                return false;
            }
            where += " @" + claim.text;
            claim.kind = ClaimOptionKind::Json;
            claim.text.assign(bytes.data(), bytes.size());
            // Text given inline the parser has checked so already.
            std::string why;
            if (!ReachesModuleExactly(claim.text, &why)) {
                *error = where + ": " + why;
                return false;
            }
        }
        std::string problem;
        if (claim.kind == ClaimOptionKind::Json && !CheckClaimsJson(claim.text, &problem)) {
            *error = where + ": " + problem + "; give one JSON object of claims, such as {\"role\":\"ops\"}";
            return false;
        }
    }
    return true;
}

// The key as host text, from where the options say; exits are the caller's.
bool LoadKey(const SignOptions& options, SecretBuffer<JWT::HostChar>* key, std::string* error)
{
    SecretBuffer<char> fileText;
    const char* text = options.shared.key.secret;
    size_t size = text != nullptr ? strlen(text) : 0;
    if (options.shared.key.source == KeySource::File) {
        const bool stripLineEnd = KeyFor(*options.algorithm) == KeyKind::Secret && !options.shared.key.keepNewline;
        const ReadStatus status = ReadKeyFile(options.shared.key.file, stripLineEnd, &fileText, error);
        if (status == ReadStatus::NoMemory)
            NoMemory();
        if (status != ReadStatus::Ok)
            return false;
        text = fileText.data();
        size = fileText.size();
    }
    if (text == nullptr)
        return true;
    if (!AcceptHmacKeyText(options, text, size, error))
        return false;
    // A secret is signed with exactly its bytes; what a PEM key loses on
    // the way (a leading byte-order mark) changes no key. Checked as UTF-8
    // when it was read or parsed.
    const bool secret = KeyFor(*options.algorithm) == KeyKind::Secret;
    const ModuleText result = ToModuleText(text, size, secret, key);
    if (result == ModuleText::NoMemory)
        NoMemory();
    if (result != ModuleText::Ok) {
        *error = DescribeKeySource(options.shared.key) + ": the " + (secret ? "secret" : "key") + " cannot be signed with as "
            "it is: " + DescribeModuleText(result);
        return false;
    }
    return true;
}

struct DestroyGenerator {
    void operator()(JWT::IJWTGenerator* generator) const { generator->Destroy(); }
};

// Reads what the options name, then drives one generator of the module.
int Sign(SignOptions* options)
{
    std::string error;
    if (!ReadClaims(options, &error))
        return Fail(kExitUsage, error);
    SecretBuffer<JWT::HostChar> key;
    if (!LoadKey(*options, &key, &error))
        return Fail(kExitUsage, error);

    // Declared first, so unloaded last: after its generator is destroyed.
    LoadedModule module;
    if (!LoadModule(options->shared.modulePath, &module, &error))
        return Fail(kExitNoModule, error);
    std::unique_ptr<JWT::IJWTGenerator, DestroyGenerator> generator(module.factory()());
    if (!generator)
        return Fail(kExitNoModule, "the module " + module.path()
            + " gave no generator (CreateJWTGenerator returned null, out of memory); try again");

    std::string text;
    int32_t refused = JWT::JWT_OK;
    if (!BuildToken(generator.get(), *options, key.empty() ? nullptr : key.data(), &text, &refused, &error)) {
        const bool noMemory = refused == JWT::JWT_ERR_NO_MEMORY || refused == JWT::JWT_ERR_NO_TOKEN;
        return Fail(noMemory ? kExitOutput : kExitRefused, error);
    }
    generator.reset();
    key.Clear();
    const std::string dead = DeadTokenProblem(text, options->dump, options->now);
    if (!dead.empty()) {
        if (options->strict)
            return Fail(kExitUsage, dead + " (--strict)");
        fprintf(stderr, "jwtgen: warning: %s (printed all the same; --strict refuses it)\n", dead.c_str());
    }
    return WriteLine(text);
}

} // namespace

int RunSign(SignOptions* options) { return Sign(options); }

} // namespace jwtgen_host
