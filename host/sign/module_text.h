// Text as the module must be given it so that it signs the user's bytes.
// The module converts every text into the system's code page and drops
// one leading byte-order mark; the command hands it the host text that
// conversion turns back into exactly the UTF-8 bytes typed, and refuses
// bytes for which there is none. A secret or a claim is then the same
// bytes in the token as on the command line, under every code page, and
// verify checks with the bytes signing used.
#ifndef JWTGEN_HOST_MODULE_TEXT_H
#define JWTGEN_HOST_MODULE_TEXT_H

#include <stddef.h>

#include <string>

#include <jwtgen/jwtgen.h>

#include "host/platform/secret_buffer.h"

namespace jwtgen_host {

enum class ModuleText {
    Ok,
    ByteOrderMark,  // U+FEFF or U+FFFE first, which the module would drop
    CodePage,       // the system's code page cannot spell the bytes exactly
    NoMemory,
};

// The host text the module turns back into bytes[0, size), which must be
// UTF-8. A leading byte-order mark is Ok here (what the module drops is
// taken as it is: a PEM key may begin with one) unless exact is true.
ModuleText ToModuleText(const char* bytes, size_t size, bool exact, SecretBuffer<JWT::HostChar>* text);

// Why bytes cannot be given as they are, a phrase for "--sub: ...".
std::string DescribeModuleText(ModuleText problem);

// The same check, byte-order mark included, without keeping the text
// (which is wiped): true when bytes[0, size) reach the module exactly,
// else false with *why from DescribeModuleText.
bool ReachesModuleExactly(const char* bytes, size_t size, std::string* why);
inline bool ReachesModuleExactly(const std::string& bytes, std::string* why)
{
    return ReachesModuleExactly(bytes.data(), bytes.size(), why);
}

} // namespace jwtgen_host

#endif
