# OpenSSL 3 through CMake's own module; libjwt and Jansson under the target
# names PkgConfig::LIBJWT and PkgConfig::JANSSON, wherever they come from:
# - Linux: the static libraries of scripts/build-deps.sh's prefix
#   (DependencyPrefix.cmake), or with JWTGEN_SYSTEM_DEPS the system's
#   through pkg-config;
# - Windows, which has no pkg-config: the dependency prefix (vcpkg's under
#   MSVC, the one scripts/build-deps.sh makes under MinGW), Jansson as its
#   CMake package and libjwt by its header and library.
if(JWTGEN_SYSTEM_DEPS)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBJWT REQUIRED IMPORTED_TARGET libjwt)
    pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
    find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)
elseif(NOT WIN32)
    find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)
    # The prefix's own layout. A target whose JWTGEN_REACHABLE_LIBRARIES
    # property is on (the tests' twin of the module, module/CMakeLists.txt)
    # links the shared copies in lib/visible/, whose symbols stay reachable;
    # every other links the static ones, whose symbols are hidden.
    set(jwtgen_lib "${JWTGEN_DEPS_PREFIX_REAL}/lib")
    foreach(file IN ITEMS libjansson.a libjwt.a libb64.a visible/libjansson.so visible/libjwt.so)
        if(NOT EXISTS "${jwtgen_lib}/${file}")
            message(FATAL_ERROR "${JWTGEN_DEPS_PREFIX_REAL} has no lib/${file}: made by an older "
                                "scripts/build-deps.sh; run it again for ${JWTGEN_DEPS_TARGET}")
        endif()
    endforeach()
    set(jwtgen_reach "$<BOOL:$<TARGET_PROPERTY:JWTGEN_REACHABLE_LIBRARIES>>")
    set(jwtgen_hide "$<NOT:${jwtgen_reach}>")
    add_library(PkgConfig::JANSSON INTERFACE IMPORTED)
    set_target_properties(PkgConfig::JANSSON PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${JWTGEN_DEPS_PREFIX_REAL}/include"
        INTERFACE_LINK_LIBRARIES
            "$<${jwtgen_hide}:${jwtgen_lib}/libjansson.a>;$<${jwtgen_reach}:${jwtgen_lib}/visible/libjansson.so>")
    add_library(PkgConfig::LIBJWT INTERFACE IMPORTED)
    set_target_properties(PkgConfig::LIBJWT PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${JWTGEN_DEPS_PREFIX_REAL}/include"
        INTERFACE_LINK_LIBRARIES
            "$<${jwtgen_hide}:${jwtgen_lib}/libjwt.a>;$<${jwtgen_hide}:${jwtgen_lib}/libb64.a>;$<${jwtgen_reach}:${jwtgen_lib}/visible/libjwt.so>;PkgConfig::JANSSON;OpenSSL::Crypto")
    # For the release the build names (the top CMakeLists.txt).
    set(JWTGEN_LIBJWT_LIBRARY "${JWTGEN_DEPS_PREFIX_REAL}/lib/libjwt.a")
    set(JWTGEN_JANSSON_HEADER "${JWTGEN_DEPS_PREFIX_REAL}/include/jansson.h")
else()
    if(MINGW)
        # The prefix holds static libraries only, and the DLL carries them.
        set(OPENSSL_USE_STATIC_LIBS ON)
    endif()
    find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)
    find_package(jansson CONFIG REQUIRED)
    add_library(PkgConfig::JANSSON INTERFACE IMPORTED)
    target_link_libraries(PkgConfig::JANSSON INTERFACE jansson::jansson)

    find_path(JWTGEN_LIBJWT_INCLUDE_DIR jwt.h REQUIRED)
    find_library(JWTGEN_LIBJWT_LIBRARY NAMES jwt libjwt REQUIRED)
    add_library(PkgConfig::LIBJWT UNKNOWN IMPORTED)
    set_target_properties(PkgConfig::LIBJWT PROPERTIES
        IMPORTED_LOCATION ${JWTGEN_LIBJWT_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${JWTGEN_LIBJWT_INCLUDE_DIR})
    if(MSVC)
        # A Debug build links the debug library: both sides must share one C
        # run-time heap, since the module frees text that libjwt allocated.
        find_library(JWTGEN_LIBJWT_LIBRARY_DEBUG NAMES jwt libjwt jwtd
            PATHS ${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/debug/lib NO_DEFAULT_PATH)
        if(JWTGEN_LIBJWT_LIBRARY_DEBUG)
            set_target_properties(PkgConfig::LIBJWT PROPERTIES
                IMPORTED_LOCATION_DEBUG ${JWTGEN_LIBJWT_LIBRARY_DEBUG})
        endif()
    endif()
    target_link_libraries(PkgConfig::LIBJWT INTERFACE PkgConfig::JANSSON OpenSSL::Crypto)
    # A libjwt built on libb64 (as Debian builds it) needs it linked too.
    find_library(JWTGEN_B64_LIBRARY NAMES b64)
    if(JWTGEN_B64_LIBRARY)
        target_link_libraries(PkgConfig::LIBJWT INTERFACE ${JWTGEN_B64_LIBRARY})
    endif()
    if(MINGW)
        # What static libcrypto calls in Windows beyond the sockets and
        # certificate store that CMake's module already names.
        target_link_libraries(OpenSSL::Crypto INTERFACE advapi32 user32 bcrypt)
        # The prefix's libraries are built with the stack protector, whose
        # __stack_chk_fail MinGW takes from GCC's libssp: the option at the
        # link brings it to whatever links them, hardened or not.
        set_property(TARGET OpenSSL::Crypto PkgConfig::JANSSON APPEND PROPERTY
            INTERFACE_LINK_OPTIONS -fstack-protector-strong)
    endif()
endif()

# OpenSSL 3: refuse every call that is deprecated there.
add_library(jwtgen_openssl INTERFACE)
target_link_libraries(jwtgen_openssl INTERFACE OpenSSL::Crypto)
target_compile_definitions(jwtgen_openssl INTERFACE
    OPENSSL_API_COMPAT=30000 OPENSSL_NO_DEPRECATED)
# A static libcrypto linked into the DLL has no DllMain of its own to free
# a thread's OpenSSL state when the thread ends: the module's does it.
if(WIN32 AND (OPENSSL_USE_STATIC_LIBS OR VCPKG_TARGET_TRIPLET MATCHES "static"))
    target_compile_definitions(jwtgen_openssl INTERFACE JWTGEN_OPENSSL_INSIDE)
endif()
