# JWTGEN_DEPS_PREFIX names a prefix built by scripts/build-deps.sh
# linux-x86_64. OpenSSL, Jansson and libjwt then come from there alone:
# pkg-config looks in no other directory, and the module and every program
# carry the prefix's lib/ in their run path, so a process loads none of the
# system's copies beside them (one libcrypto.so.3 per process: the first
# one loaded would serve every later user of the name).
set(JWTGEN_DEPS_PREFIX "" CACHE PATH "Prefix of OpenSSL, Jansson and libjwt from scripts/build-deps.sh")

if(JWTGEN_DEPS_PREFIX)
    # The link the script keeps may later point at another build; tie this
    # build to the libraries it was configured with.
    get_filename_component(jwtgen_deps_real "${JWTGEN_DEPS_PREFIX}" REALPATH)
    if(NOT EXISTS "${jwtgen_deps_real}/lib/pkgconfig/libjwt.pc")
        message(FATAL_ERROR "JWTGEN_DEPS_PREFIX=${JWTGEN_DEPS_PREFIX} holds no lib/pkgconfig/libjwt.pc; "
                            "run scripts/build-deps.sh linux-x86_64 first")
    endif()
    set(ENV{PKG_CONFIG_LIBDIR} "${jwtgen_deps_real}/lib/pkgconfig")
    unset(ENV{PKG_CONFIG_PATH})
    set(OPENSSL_ROOT_DIR "${jwtgen_deps_real}")
    set(OPENSSL_USE_STATIC_LIBS FALSE)
    list(PREPEND CMAKE_PREFIX_PATH "${jwtgen_deps_real}")
    list(PREPEND CMAKE_BUILD_RPATH "${jwtgen_deps_real}/lib")
    list(PREPEND CMAKE_INSTALL_RPATH "${jwtgen_deps_real}/lib")
    message(STATUS "OpenSSL, Jansson and libjwt from ${jwtgen_deps_real}")
endif()
