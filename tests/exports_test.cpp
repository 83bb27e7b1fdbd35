// The module's surface: a host finds exactly one name in it,
// CreateJWTGenerator, undecorated. Read from the module file's own dynamic
// symbol table, so nothing the loader or the tests add can hide an extra
// export.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/module.h"

namespace jwtgen_test {
namespace {

struct Symbol {
    std::string name;
    unsigned type;
    unsigned binding;
    unsigned visibility;
};

// Every symbol the module defines in its dynamic symbol table.
std::vector<Symbol> DefinedDynamicSymbols(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<Symbol> symbols;

    ElfW(Ehdr) header;
    if (bytes.size() < sizeof header) {
        *error = "too short for an ELF header";
        return symbols;
    }
    memcpy(&header, bytes.data(), sizeof header);
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_shentsize != sizeof(ElfW(Shdr)) ||
        header.e_shoff + static_cast<size_t>(header.e_shnum) * sizeof(ElfW(Shdr)) > bytes.size()) {
        *error = "not an ELF file of this machine's width";
        return symbols;
    }
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(ElfW(Shdr)));

    bool found = false;
    for (const ElfW(Shdr)& section : sections) {
        if (section.sh_type != SHT_DYNSYM)
            continue;
        found = true;
        if (section.sh_link >= sections.size()) {
            *error = "dynamic symbol table without strings";
            return symbols;
        }
        const ElfW(Shdr)& strings = sections[section.sh_link];
        if (section.sh_offset + section.sh_size > bytes.size() || strings.sh_offset + strings.sh_size > bytes.size()) {
            *error = "dynamic symbol table outside the file";
            return symbols;
        }
        const size_t count = section.sh_size / sizeof(ElfW(Sym));
        for (size_t i = 0; i < count; ++i) {
            ElfW(Sym) symbol;
            memcpy(&symbol, bytes.data() + section.sh_offset + i * sizeof symbol, sizeof symbol);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 || symbol.st_name >= strings.sh_size)
                continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            symbols.push_back({std::string(name, strnlen(name, strings.sh_size - symbol.st_name)),
                               ELF64_ST_TYPE(symbol.st_info), ELF64_ST_BIND(symbol.st_info),
                               ELF64_ST_VISIBILITY(symbol.st_other)});
        }
    }
    if (!found)
        *error = "no dynamic symbol table";
    return symbols;
}

TEST(Exports, OnlyCreateJWTGeneratorIsDefined)
{
    std::string error;
    const std::vector<Symbol> symbols = DefinedDynamicSymbols(Module::Get().path(), &error);
    ASSERT_TRUE(error.empty()) << Module::Get().path() << ": " << error;

    std::string names;
    for (const Symbol& symbol : symbols)
        names += symbol.name + "\n";
    ASSERT_EQ(symbols.size(), 1u) << "defined dynamic symbols:\n" << names;
    EXPECT_EQ(symbols[0].name, "CreateJWTGenerator");
    EXPECT_EQ(symbols[0].type, static_cast<unsigned>(STT_FUNC));
    EXPECT_EQ(symbols[0].binding, static_cast<unsigned>(STB_GLOBAL));
    EXPECT_EQ(symbols[0].visibility, static_cast<unsigned>(STV_DEFAULT));
}

// The loader agrees: the undecorated name resolves to a working factory,
// and the code behind the table carries no exported name.
TEST(Exports, LoaderFindsOnlyTheUndecoratedFactory)
{
    void* handle = Module::Get().handle();
    void* factory = dlsym(handle, "CreateJWTGenerator");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, reinterpret_cast<void*>(Module::Get().factory()));

    Dl_info info;
    ASSERT_NE(dladdr(factory, &info), 0);
    EXPECT_STREQ(info.dli_sname, "CreateJWTGenerator");

    GeneratorPtr generator = NewGenerator();
    EXPECT_NE(generator, nullptr);

    // dladdr on an operation of the table names no symbol of the module.
    void** table = *reinterpret_cast<void***>(generator.get());
    ASSERT_NE(dladdr(table[0], &info), 0);
    EXPECT_EQ(info.dli_sname, nullptr) << info.dli_sname;
}

} // namespace
} // namespace jwtgen_test
