# libjwt and Jansson through pkg-config, OpenSSL 3 through CMake's own module.
# Windows builds have no pkg-config: there the three are found in the
# dependency prefix (vcpkg's under MSVC, the one scripts/build-deps.sh makes
# under MinGW), Jansson as its CMake package and libjwt by its header and
# library, under the same target names as the pkg-config ones.
if(WIN32)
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
    endif()
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBJWT REQUIRED IMPORTED_TARGET libjwt)
    pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
    find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)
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
