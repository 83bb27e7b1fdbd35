# 32-bit x86 on an x86_64 Debian host: gcc -m32 against the :i386 packages
# (libjwt, Jansson, OpenSSL, GoogleTest) that multiarch installs under
# /usr/lib/i386-linux-gnu beside their amd64 twins.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)

# The compiler reports no multiarch directory for -m32; without this,
# find_library and find_package look in the amd64 directories and the
# build links amd64 libraries into a 32-bit module.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
