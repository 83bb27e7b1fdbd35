// jwtgen: builds a JSON Web Token from the command line through the jwtgen
// module, loaded at run time like any host would load it.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <memory>
#include <new>
#include <string>

#include <jwtgen/jwtgen.h>

#include "host/exit_codes.h"
#include "host/file_reader.h"
#include "host/host_text.h"
#include "host/key_file.h"
#include "host/module_loader.h"
#include "host/options.h"
#include "host/token_builder.h"

namespace jwtgen_host {
namespace {

int Fail(int code, const std::string& message)
{
    fprintf(stderr, "jwtgen: %s\n", message.c_str());
    return code;
}

// Replaces every --json @FILE by the file's text.
bool ReadClaimFiles(Options* options, std::string* error)
{
    for (ClaimOption& claim : options->claims) {
        if (claim.kind != ClaimKind::JsonFile)
            continue;
        SecretBuffer<char> bytes;
        std::string reason;
        if (!ReadWholeFile(claim.text, &bytes, &reason)) {
            *error = "cannot read claims file " + claim.text + ": " + reason + "; give a readable file to --json @";
            return false;
        }
        size_t units = 0;
        if (memchr(bytes.data(), 0, bytes.size()) != nullptr || !MeasureUtf8(bytes.data(), bytes.size(), &units)) {
            *error = "claims file " + claim.text + " is not UTF-8 text; give a file of JSON text to --json @";
            return false;
        }
        claim.kind = ClaimKind::Json;
        claim.text.assign(bytes.data(), bytes.size());
    }
    return true;
}

bool LoadKey(const Options& options, SecretBuffer<JWT::HostChar>* key, std::string* error)
{
    if (!options.keyFile.empty()) {
        const bool stripLineEnd = options.algorithm->key == KeyKind::Secret && !options.keepNewline;
        return LoadKeyFile(options.keyFile, stripLineEnd, key, error);
    }
    if (options.secret != nullptr && !Utf8ToSecretHost(options.secret, strlen(options.secret), key))
        throw std::bad_alloc();
    return true;
}

struct DestroyGenerator {
    void operator()(JWT::IJWTGenerator* generator) const { generator->Destroy(); }
};

int WriteLine(const std::string& text)
{
    fwrite(text.data(), 1, text.size(), stdout);
    fputc('\n', stdout);
    if (fflush(stdout) != 0 || ferror(stdout))
        return Fail(kExitOutput, std::string("cannot write to standard output: ") + strerror(errno));
    return kExitOk;
}

int Run(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, static_cast<int64_t>(time(nullptr)), &options, &error))
        return Fail(kExitUsage, error);
    if (options.action == Action::Help) {
        fputs(HelpText().c_str(), stdout);
        return fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }
    if (options.action == Action::Version)
        return WriteLine("jwtgen " JWTGEN_VERSION);
    if (options.action == Action::Usage) {
        fputs(UsageText().c_str(), stderr);
        return kExitUsage;
    }

    if (!ReadClaimFiles(&options, &error))
        return Fail(kExitUsage, error);
    SecretBuffer<JWT::HostChar> key;
    if (!LoadKey(options, &key, &error))
        return Fail(kExitUsage, error);

    // Declared first, so unloaded last: after its generator is destroyed.
    LoadedModule module;
    if (!LoadModule(options.modulePath, &module, &error))
        return Fail(kExitNoModule, error);
    std::unique_ptr<JWT::IJWTGenerator, DestroyGenerator> generator(module.factory()());
    if (!generator)
        return Fail(kExitNoModule, "the module " + module.path()
            + " gave no generator (CreateJWTGenerator returned null, out of memory); try again");

    std::string text;
    int32_t refused = JWT::JWT_OK;
    if (!BuildToken(generator.get(), options, key.empty() ? nullptr : key.data(), &text, &refused, &error)) {
        const bool noMemory = refused == JWT::JWT_ERR_NO_MEMORY || refused == JWT::JWT_ERR_NO_TOKEN;
        return Fail(noMemory ? kExitOutput : kExitRefused, error);
    }
    generator.reset();
    key.Clear();
    return WriteLine(text);
}

int RunGuarded(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(kExitOutput, "out of memory");
    }
}

} // namespace
} // namespace jwtgen_host

#if defined(_WIN32)
// The command line as UTF-16, made UTF-8 like everywhere else.
int wmain(int argc, wchar_t** wargv)
{
    std::unique_ptr<std::string[]> text(new std::string[static_cast<size_t>(argc)]);
    std::unique_ptr<char*[]> argv(new char*[static_cast<size_t>(argc) + 1]);
    for (int i = 0; i < argc; ++i) {
        text[i] = jwtgen_host::HostToUtf8(wargv[i]);
        argv[i] = &text[i][0];
    }
    argv[argc] = nullptr;
    const int code = jwtgen_host::RunGuarded(argc, argv.get());
    for (int i = 0; i < argc; ++i)
        jwtgen_host::WipeMemory(&text[i][0], text[i].size());
    return code;
}
#else
int main(int argc, char** argv) { return jwtgen_host::RunGuarded(argc, argv); }
#endif
