# Cross build of jwtgen.dll for 64-bit x86 Windows (x64) with Debian's
# MinGW-w64, for 64-bit host processes.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(JWTGEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(JWTGEN_MINGW_TARGET mingw-x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
