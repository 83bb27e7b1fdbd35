// Test-side access to the module as a host sees it: loaded at run time by
// path, CreateJWTGenerator found by name, generators driven through the
// table and ended with Destroy.
#ifndef JWTGEN_TESTS_SUPPORT_MODULE_H
#define JWTGEN_TESTS_SUPPORT_MODULE_H

#include <stdint.h>

#include <memory>
#include <string>

#include "support/slots.h"

namespace jwtgen_test {

using HostString = std::basic_string<HostChar>;

// The module loaded once for the whole test program.
class Module {
public:
    static Module& Get();

    JWT::CreateJWTGeneratorFn factory() const { return m_factory; }
    void* handle() const { return m_handle; }
    const std::string& path() const { return m_path; }

private:
    Module();
    void* m_handle = nullptr;
    JWT::CreateJWTGeneratorFn m_factory = nullptr;
    std::string m_path;
};

struct DestroyGenerator {
    void operator()(IJWTGenerator* generator) const
    {
        if (generator != nullptr)
            generator->Destroy();
    }
};
using GeneratorPtr = std::unique_ptr<IJWTGenerator, DestroyGenerator>;

// A new generator from the loaded module's factory.
GeneratorPtr NewGenerator();

// Host text from ASCII or UTF-8 test text (converted to UTF-16).
HostString H(const std::string& utf8);

// UTF-8 of a host text (the host's own view of what it received); lone
// surrogates become U+FFFD.
std::string U8(const HostChar* text);

} // namespace jwtgen_test

#endif
