# libjwt and Jansson through pkg-config, OpenSSL 3 through CMake's own module.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBJWT REQUIRED IMPORTED_TARGET libjwt)
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)

# OpenSSL 3: refuse every call that is deprecated there.
add_library(jwtgen_openssl INTERFACE)
target_link_libraries(jwtgen_openssl INTERFACE OpenSSL::Crypto)
target_compile_definitions(jwtgen_openssl INTERFACE
    OPENSSL_API_COMPAT=30000 OPENSSL_NO_DEPRECATED)
