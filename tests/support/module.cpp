/*
 * Loads the shared library under test on first use and converts between the tests' UTF-8 and the
 * host interface's UTF-16 units. NewGenerator goes through Module::Get, so the first generator
 * asked for triggers the load and later ones reuse the same factory. A failed load or lookup ends
 * the program with a message, so callers need no check of the factory. H and U8 need no module,
 * and undo each other for well-formed text that holds no null character.
 */
#include "support/module.h"

#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "support/utf8.h"

namespace jwtgen_test {

Module& Module::Get()
{
    // A function-local static is constructed once, even when several threads make the first call
    // together.
    static Module module;
    return module;
}

Module::Module()
{
    const char* path = getenv("JWTGEN_MODULE");
    m_path = path != nullptr ? path : JWTGEN_MODULE_PATH;
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(m_path.c_str());
    if (module == nullptr) {
        fprintf(stderr, "cannot load %s: error %lu\n", m_path.c_str(), GetLastError());
        abort();
    }
    m_handle = module;
    m_factory = reinterpret_cast<JWT::CreateJWTGeneratorFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateJWTGenerator")));
#else
    // RTLD_NOW makes an unresolved symbol fail here instead of at some later call; RTLD_LOCAL
    // keeps the module's symbols from satisfying those of libraries loaded afterwards.
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        fprintf(stderr, "cannot load %s: %s\n", m_path.c_str(), dlerror());
        abort();
    }
    m_factory = reinterpret_cast<JWT::CreateJWTGeneratorFn>(dlsym(m_handle, "CreateJWTGenerator"));
#endif
    if (m_factory == nullptr) {
        fprintf(stderr, "%s has no CreateJWTGenerator\n", m_path.c_str());
        abort();
    }
}

GeneratorPtr NewGenerator() { return GeneratorPtr(Module::Get().factory()()); }

HostString H(const std::string& utf8)
{
    HostString out;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = lead;
        size_t extra = 0;
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        }
        ++i;
        for (size_t k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: its top ten bits 0x3D give 0xD83D, its low ten 0x200 give
            // 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<HostChar>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<HostChar>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<HostChar>(cp));
        }
    }
    return out;
}

std::string U8(const HostChar* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (size_t i = 0; text[i] != 0; ++i) {
        uint32_t cp = static_cast<uint16_t>(text[i]);
        // Reading one unit ahead stays inside the text, since the current unit is not the
        // terminator.
        if (cp >= 0xD800 && cp <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace jwtgen_test
