# Cross build for 32-bit x86 Windows with Debian's MinGW-w64 (the -posix
# compilers: std::thread and friends work, and -static keeps
# libwinpthread-1.dll out of the programs). Programs built here run under
# Wine through scripts/wine-run.sh, which ctest uses as the emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(JWTGEN_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${JWTGEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JWTGEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${JWTGEN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${JWTGEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLLs of the compiler next to the programs: link them in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh
    CACHE FILEPATH "Runs a Windows program under Wine")
