// The command's platform seam on Windows: LoadLibraryW, the module file
// name, wide-character file names, a wmain and an environment that make
// the UTF-16 command line and variables UTF-8 like everywhere else (the
// narrow ones would be in the code page, which may not hold the text), and
// the code page the module converts text into.
#include "host/platform/platform.h"

#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <stdlib.h>
#include <windows.h>

#include <memory>
#include <new>
#include <vector>

#include "host/platform/command_text.h"
#include "text/utf.h"

namespace jwtgen_host {
namespace {

std::wstring Widen(const std::string& utf8)
{
    HostString wide;
    Utf8ToHost(utf8, &wide);
    return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(const wchar_t* wide) { return HostToUtf8(reinterpret_cast<const HostChar*>(wide)); }

std::string LastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD units = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = units > 0 ? Narrow(text) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

} // namespace

LibraryHandle OpenLibrary(const std::string& path, std::string* error)
{
    HMODULE handle = LoadLibraryW(Widen(path).c_str());
    if (handle == nullptr)
        *error = LastErrorText();
    return handle;
}

void* FindExport(LibraryHandle library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

bool IsRegularFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ExecutableDirectory()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD units = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (units == 0)
            return std::string();
        if (units < path.size()) {
            path.resize(units);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return std::string();
    path.resize(slash);
    return Narrow(path.c_str());
}

FILE* OpenFileForReading(const std::string& path) { return _wfopen(Widen(path).c_str(), L"rb"); }

FILE* OpenStandardInput()
{
    // Text mode would turn \r\n into \n and stop at a Ctrl-Z byte.
    _setmode(_fileno(stdin), _O_BINARY);
    return stdin;
}

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

const char* EnvironmentVariable(const char* name)
{
    const wchar_t* value = _wgetenv(Widen(name).c_str());
    if (value == nullptr)
        return nullptr;
    const HostChar* text = reinterpret_cast<const HostChar*>(value);
    const size_t units = wcslen(value);
    // As the command line is made UTF-8: a lone surrogate becomes U+FFFD.
    size_t bytes = 0;
    SecretBuffer<char> utf8;
    JWT::Utf::Utf16ToUtf8(text, units, JWT::Utf::IllFormed::Replace, nullptr, 0, &bytes);
    if (!utf8.Resize(bytes)
        || !JWT::Utf::Utf16ToUtf8(text, units, JWT::Utf::IllFormed::Replace, utf8.data(), bytes, &bytes))
        throw std::bad_alloc();
    // Destroyed, and so wiped, as the program ends; a buffer keeps its
    // address when the list grows.
    static std::vector<SecretBuffer<char>> kept;
    kept.push_back(std::move(utf8));
    return kept.back().data();
}

bool SpellInCodePage(const char* bytes, size_t size, SecretBuffer<JWT::HostChar>* text)
{
    if (size == 0) {
        text->Clear();
        return true;
    }
    if (size > INT_MAX)
        return false;
    const int length = static_cast<int>(size);
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
    if (units <= 0 || !text->Resize(static_cast<size_t>(units)))
        return false;
    return MultiByteToWideChar(CP_ACP, 0, bytes, length, reinterpret_cast<wchar_t*>(text->data()), units) == units;
}

std::string CodePageName() { return "code page " + std::to_string(GetACP()); }

} // namespace jwtgen_host

// The command line as UTF-16, made UTF-8 like everywhere else.
int wmain(int argc, wchar_t** wargv)
{
    std::unique_ptr<std::string[]> text(new std::string[static_cast<size_t>(argc)]);
    std::unique_ptr<char*[]> argv(new char*[static_cast<size_t>(argc) + 1]);
    for (int i = 0; i < argc; ++i) {
        text[i] = jwtgen_host::HostToUtf8(reinterpret_cast<const jwtgen_host::HostChar*>(wargv[i]));
        argv[i] = &text[i][0];
    }
    argv[argc] = nullptr;
    const int code = jwtgen_host::RunCommandLine(argc, argv.get());
    for (int i = 0; i < argc; ++i)
        jwtgen_host::WipeMemory(&text[i][0], text[i].size());
    return code;
}
