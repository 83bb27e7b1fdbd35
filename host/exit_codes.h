// What the command's exit status tells a script.
#ifndef JWTGEN_HOST_EXIT_CODES_H
#define JWTGEN_HOST_EXIT_CODES_H

namespace jwtgen_host {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;   // the module refused an operation
constexpr int kExitUsage = 2;     // a bad option, or a file that cannot be read
constexpr int kExitNoModule = 3;  // the module cannot be loaded, or gave no generator
constexpr int kExitOutput = 4;    // the output cannot be written, or memory ran out

} // namespace jwtgen_host

#endif
