# Where Jansson and libjwt come from.
#
# By default every build links the static Jansson (with our fix of its
# lexer) and libjwt that scripts/build-deps.sh builds from Debian 13's source
# packages, their symbols hidden: the module exports CreateJWTGenerator alone,
# loads no libjansson or libjwt, and a host's own copies cannot stand in for
# them. The prefix lives in a cache outside the clone; configure runs the
# script for this build's target, which builds the libraries the first time
# and afterwards only finds them (without asking the archive).
#
# JWTGEN_SYSTEM_DEPS=ON links the system's shared libjwt and Jansson through
# pkg-config instead, as a distribution packages the module.
option(JWTGEN_SYSTEM_DEPS "Link the system's shared libjwt and Jansson (pkg-config) in place of scripts/build-deps.sh's" OFF)
set(JWTGEN_DEPS_PREFIX "" CACHE PATH "Prefix of Jansson and libjwt (and OpenSSL where it holds one) from scripts/build-deps.sh")

if(DEFINED ENV{JWTGEN_DEPS_CACHE})
    set(jwtgen_default_cache "$ENV{JWTGEN_DEPS_CACHE}")
else()
    set(jwtgen_default_cache "$ENV{HOME}/.cache/jwtgen-deps")
endif()
set(JWTGEN_DEPS_CACHE "${jwtgen_default_cache}" CACHE PATH "scripts/build-deps.sh's cache (its JWTGEN_DEPS_CACHE)")

# The script's target for this build: the one place that maps a platform to
# it. (A preset may name another, as debian13 names the one that adds
# Debian 13's OpenSSL.)
function(jwtgen_default_deps_target out)
    if(WIN32)
        if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
            set(${out} mingw-x86_64 PARENT_SCOPE)
        else()
            set(${out} mingw-i686 PARENT_SCOPE)
        endif()
    elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(${out} linux-i386 PARENT_SCOPE)
    else()
        set(${out} linux-x86_64 PARENT_SCOPE)
    endif()
endfunction()

# Runs scripts/build-deps.sh for target; sets JWTGEN_DEPS_PREFIX (the link)
# or stops configure with what to install.
function(jwtgen_build_deps target)
    set(link "${JWTGEN_DEPS_CACHE}/${target}")
    set(log "${CMAKE_BINARY_DIR}/build-deps-${target}.log")
    if(EXISTS "${link}/share/jwtgen-deps/manifest")
        message(STATUS "Jansson and libjwt: checking ${link} (scripts/build-deps.sh ${target})")
    else()
        message(STATUS "Jansson and libjwt: not in ${JWTGEN_DEPS_CACHE} yet; building them now from "
                       "Debian 13's source packages with scripts/build-deps.sh ${target} "
                       "(once per machine; log: ${log})")
    endif()
    find_program(JWTGEN_BASH bash)
    if(NOT JWTGEN_BASH)
        message(FATAL_ERROR "bash is needed to run scripts/build-deps.sh; or configure with -DJWTGEN_SYSTEM_DEPS=ON")
    endif()
    set(ENV{JWTGEN_DEPS_CACHE} "${JWTGEN_DEPS_CACHE}")
    execute_process(
        COMMAND ${JWTGEN_BASH} ${PROJECT_SOURCE_DIR}/scripts/build-deps.sh ${target}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_FILE "${log}")
    if(NOT result EQUAL 0)
        file(STRINGS "${log}" errors REGEX "^build-deps: error")
        if(NOT errors)
            # A build step that failed: its last lines.
            file(STRINGS "${log}" errors)
            list(LENGTH errors count)
            if(count GREATER 12)
                math(EXPR first "${count} - 12")
                list(SUBLIST errors ${first} -1 errors)
            endif()
        endif()
        list(JOIN errors "\n" errors)
        message(FATAL_ERROR "scripts/build-deps.sh ${target} failed (log: ${log}):\n${errors}\n"
            "It needs Debian's archive (deb-src of Debian 13 from this machine's apt sources) or "
            "JWTGEN_DEPS_SOURCES=DIR, and: dpkg-dev patch make cmake pkg-config xz-utils "
            "build-essential libssl-dev (for i386: gcc-multilib libssl-dev:i386). "
            "bash scripts/install-deps.sh installs them. Or configure with -DJWTGEN_SYSTEM_DEPS=ON "
            "to link the system's libjwt and Jansson.")
    endif()
    file(STRINGS "${log}" notes REGEX "^build-deps: (built|NOTE|WARNING)")
    foreach(note IN LISTS notes)
        message(STATUS "${note}")
    endforeach()
    set(JWTGEN_DEPS_PREFIX "${link}" CACHE PATH "" FORCE)
endfunction()

if(JWTGEN_SYSTEM_DEPS)
    if(WIN32)
        message(FATAL_ERROR "JWTGEN_SYSTEM_DEPS is for Linux distributions' packages: a Windows DLL carries its libraries")
    endif()
    message(STATUS "Jansson and libjwt: the system's (JWTGEN_SYSTEM_DEPS)")
elseif(NOT MSVC)
    # MSVC finds them through vcpkg (vcpkg.json).
    jwtgen_default_deps_target(jwtgen_deps_target_default)
    set(JWTGEN_DEPS_TARGET "${jwtgen_deps_target_default}" CACHE STRING "scripts/build-deps.sh's target for this build")
    # A prefix named by hand is used as it is; the cache's own link is
    # brought up to date by the script.
    if(NOT JWTGEN_DEPS_PREFIX OR JWTGEN_DEPS_PREFIX STREQUAL "${JWTGEN_DEPS_CACHE}/${JWTGEN_DEPS_TARGET}")
        jwtgen_build_deps(${JWTGEN_DEPS_TARGET})
    elseif(NOT EXISTS "${JWTGEN_DEPS_PREFIX}/share/jwtgen-deps/manifest")
        message(FATAL_ERROR "JWTGEN_DEPS_PREFIX=${JWTGEN_DEPS_PREFIX} is no prefix of scripts/build-deps.sh "
                            "(no share/jwtgen-deps/manifest)")
    endif()
endif()

# (The Windows toolchain reads the same variable for its static prefix.)
if(JWTGEN_DEPS_PREFIX AND NOT JWTGEN_SYSTEM_DEPS AND NOT WIN32)
    # The link the script keeps may later point at another build; tie this
    # build to the libraries it was configured with.
    get_filename_component(JWTGEN_DEPS_PREFIX_REAL "${JWTGEN_DEPS_PREFIX}" REALPATH)
    # Another prefix in a configured tree: forget what was found in the old
    # one, or the programs would link its files and run with the new ones.
    # (A tree from before this check, or configured without a prefix, shows
    # it by where its OpenSSL was found.)
    set(jwtgen_deps_changed FALSE)
    if(DEFINED JWTGEN_DEPS_PREFIX_USED)
        if(NOT JWTGEN_DEPS_PREFIX_USED STREQUAL JWTGEN_DEPS_PREFIX_REAL)
            set(jwtgen_deps_changed TRUE)
        endif()
    elseif(DEFINED CACHE{OPENSSL_CRYPTO_LIBRARY})
        set(jwtgen_deps_changed TRUE)
    endif()
    if(jwtgen_deps_changed)
        get_cmake_property(jwtgen_cached CACHE_VARIABLES)
        foreach(variable IN LISTS jwtgen_cached)
            if(variable MATCHES "^(OPENSSL_|_OPENSSL|__pkg_config_checked_|pkgcfg_lib_|LIBJWT_|JANSSON_|JWTGEN_JANSSON_)")
                unset(${variable} CACHE)
            endif()
        endforeach()
    endif()
    set(JWTGEN_DEPS_PREFIX_USED "${JWTGEN_DEPS_PREFIX_REAL}" CACHE INTERNAL "The prefix this tree was configured with")
    # A prefix that holds OpenSSL (linux-x86_64-openssl) holds it shared:
    # the module and every program then carry the prefix's lib/ in their
    # run path, so a process loads none of the system's copies beside them
    # (one libcrypto.so.3 per process: the first one loaded would serve
    # every later user of the name). Otherwise the system's libcrypto
    # serves, with its security updates.
    file(STRINGS "${JWTGEN_DEPS_PREFIX_REAL}/share/jwtgen-deps/manifest" jwtgen_deps_openssl REGEX "^openssl ")
    if(jwtgen_deps_openssl)
        set(OPENSSL_ROOT_DIR "${JWTGEN_DEPS_PREFIX_REAL}")
        set(OPENSSL_USE_STATIC_LIBS FALSE)
        list(PREPEND CMAKE_BUILD_RPATH "${JWTGEN_DEPS_PREFIX_REAL}/lib")
        list(PREPEND CMAKE_INSTALL_RPATH "${JWTGEN_DEPS_PREFIX_REAL}/lib")
        message(STATUS "OpenSSL, Jansson and libjwt from ${JWTGEN_DEPS_PREFIX_REAL}")
    else()
        message(STATUS "Jansson and libjwt (static) from ${JWTGEN_DEPS_PREFIX_REAL}; the system's OpenSSL")
    endif()
endif()
