# libjwt and Jansson through pkg-config, OpenSSL 3 through CMake's own module.
# MSVC has no pkg-config: there the three come from vcpkg (vcpkg.json), Jansson
# as its CMake package and libjwt by its header and library, under the same
# target names as the pkg-config ones.
if(MSVC)
    find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)
    find_package(jansson CONFIG REQUIRED)
    add_library(PkgConfig::JANSSON INTERFACE IMPORTED)
    target_link_libraries(PkgConfig::JANSSON INTERFACE jansson::jansson)

    find_path(JWTGEN_LIBJWT_INCLUDE_DIR jwt.h REQUIRED)
    find_library(JWTGEN_LIBJWT_LIBRARY NAMES jwt libjwt REQUIRED)
    # A Debug build links the debug library: both sides must share one C
    # run-time heap, since the module frees text that libjwt allocated.
    find_library(JWTGEN_LIBJWT_LIBRARY_DEBUG NAMES jwt libjwt jwtd
        PATHS ${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/debug/lib NO_DEFAULT_PATH)
    add_library(PkgConfig::LIBJWT UNKNOWN IMPORTED)
    set_target_properties(PkgConfig::LIBJWT PROPERTIES
        IMPORTED_LOCATION ${JWTGEN_LIBJWT_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${JWTGEN_LIBJWT_INCLUDE_DIR})
    if(JWTGEN_LIBJWT_LIBRARY_DEBUG)
        set_target_properties(PkgConfig::LIBJWT PROPERTIES
            IMPORTED_LOCATION_DEBUG ${JWTGEN_LIBJWT_LIBRARY_DEBUG})
    endif()
    target_link_libraries(PkgConfig::LIBJWT INTERFACE PkgConfig::JANSSON OpenSSL::Crypto)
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
