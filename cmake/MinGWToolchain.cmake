# What the MinGW-w64 toolchain files share, once they have set
# CMAKE_SYSTEM_PROCESSOR, JWTGEN_MINGW_TRIPLE (i686- or x86_64-w64-mingw32)
# and JWTGEN_MINGW_TARGET (the target of scripts/build-deps.sh). Debian's
# -posix compilers: std::thread and friends work, and -static keeps
# libwinpthread-1.dll out of the programs. Programs built here run under
# Wine through scripts/wine-run.sh, which ctest uses as the emulator.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${JWTGEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JWTGEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${JWTGEN_MINGW_TRIPLE}-windres)

# OpenSSL, Jansson and libjwt, built static for this target by
# scripts/build-deps.sh ${JWTGEN_MINGW_TARGET} into a cache outside the clone.
if(NOT JWTGEN_DEPS_PREFIX)
    if(DEFINED ENV{JWTGEN_DEPS_PREFIX})
        set(JWTGEN_DEPS_PREFIX $ENV{JWTGEN_DEPS_PREFIX})
    elseif(DEFINED ENV{JWTGEN_DEPS_CACHE})
        set(JWTGEN_DEPS_PREFIX $ENV{JWTGEN_DEPS_CACHE}/${JWTGEN_MINGW_TARGET})
    else()
        set(JWTGEN_DEPS_PREFIX $ENV{HOME}/.cache/jwtgen-deps/${JWTGEN_MINGW_TARGET})
    endif()
endif()
set(JWTGEN_DEPS_PREFIX ${JWTGEN_DEPS_PREFIX} CACHE PATH "The MinGW dependency prefix (include/, lib/)")
# The prefix is a link to a directory keyed by versions: find through it.
get_filename_component(JWTGEN_DEPS_PREFIX_REAL ${JWTGEN_DEPS_PREFIX} REALPATH)

set(CMAKE_FIND_ROOT_PATH ${JWTGEN_DEPS_PREFIX_REAL} /usr/${JWTGEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLLs of the compiler next to the programs: link them in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh
    CACHE FILEPATH "Runs a Windows program under Wine")
