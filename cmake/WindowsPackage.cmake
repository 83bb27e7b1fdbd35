# The archive for Windows users (cmake --build --preset mingw-i686 --target
# package): jwtgen.dll and jwtgen.exe side by side, the headers, a README and
# an example for hosts, and the licences of OpenSSL, Jansson and libjwt (and of any other
# library the prefix built for them), whose code the DLL carries. Only the runtime and header components go in; the CMake and
# pkg-config files are for installing on the build machine.
set(JWTGEN_LICENSES_DIR "${JWTGEN_DEPS_PREFIX}/share/licenses" CACHE PATH
    "The licence texts of the linked libraries, one directory per library")
foreach(library openssl jansson libjwt)
    if(NOT IS_DIRECTORY ${JWTGEN_LICENSES_DIR}/${library})
        message(FATAL_ERROR "no licence texts of ${library} in ${JWTGEN_LICENSES_DIR}; "
            "the archive must carry them (set JWTGEN_LICENSES_DIR)")
    endif()
endforeach()
install(DIRECTORY ${JWTGEN_LICENSES_DIR}/ DESTINATION licenses COMPONENT notices)
install(FILES ${PROJECT_SOURCE_DIR}/README.windows.md DESTINATION . COMPONENT notices)
install(FILES ${PROJECT_SOURCE_DIR}/examples/load_module_win32.c DESTINATION examples COMPONENT notices)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME jwtgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
set(JWTGEN_PACKAGE_FILE_NAME jwtgen-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_FILE_NAME ${JWTGEN_PACKAGE_FILE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};jwtgen;runtime;/"
    "${PROJECT_BINARY_DIR};jwtgen;headers;/"
    "${PROJECT_BINARY_DIR};jwtgen;notices;/")
include(CPack)
