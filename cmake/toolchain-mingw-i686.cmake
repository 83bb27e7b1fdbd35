# Cross build of jwtgen.dll for 32-bit x86 Windows with Debian's MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(JWTGEN_MINGW_TRIPLE i686-w64-mingw32)
set(JWTGEN_MINGW_TARGET mingw-i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
