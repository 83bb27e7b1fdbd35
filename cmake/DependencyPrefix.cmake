# JWTGEN_DEPS_PREFIX names a prefix built by scripts/build-deps.sh
# linux-x86_64. OpenSSL, Jansson and libjwt then come from there alone:
# pkg-config looks in no other directory, and the module and every program
# carry the prefix's lib/ in their run path, so a process loads none of the
# system's copies beside them (one libcrypto.so.3 per process: the first
# one loaded would serve every later user of the name).
set(JWTGEN_DEPS_PREFIX "" CACHE PATH "Prefix of OpenSSL, Jansson and libjwt from scripts/build-deps.sh")

# (The Windows toolchain reads the same variable for its static prefix.)
if(JWTGEN_DEPS_PREFIX AND NOT WIN32)
    # The link the script keeps may later point at another build; tie this
    # build to the libraries it was configured with.
    get_filename_component(jwtgen_deps_real "${JWTGEN_DEPS_PREFIX}" REALPATH)
    # Another prefix in a configured tree: forget what was found in the old
    # one, or the programs would link its files and run with the new ones.
    # (A tree from before this check, or configured without a prefix, shows
    # it by where its OpenSSL was found.)
    set(jwtgen_deps_changed FALSE)
    if(DEFINED JWTGEN_DEPS_PREFIX_USED)
        if(NOT JWTGEN_DEPS_PREFIX_USED STREQUAL jwtgen_deps_real)
            set(jwtgen_deps_changed TRUE)
        endif()
    elseif(DEFINED CACHE{OPENSSL_CRYPTO_LIBRARY})
        string(FIND "${OPENSSL_CRYPTO_LIBRARY}" "${jwtgen_deps_real}/" jwtgen_at)
        if(NOT jwtgen_at EQUAL 0)
            set(jwtgen_deps_changed TRUE)
        endif()
    endif()
    if(jwtgen_deps_changed)
        get_cmake_property(jwtgen_cached CACHE_VARIABLES)
        foreach(variable IN LISTS jwtgen_cached)
            if(variable MATCHES "^(OPENSSL_|_OPENSSL|__pkg_config_checked_|pkgcfg_lib_|LIBJWT_|JANSSON_)")
                unset(${variable} CACHE)
            endif()
        endforeach()
    endif()
    set(JWTGEN_DEPS_PREFIX_USED "${jwtgen_deps_real}" CACHE INTERNAL "The prefix this tree was configured with")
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
