# Read by CPack before each generator packs (CPACK_PROJECT_CONFIG_FILE): the
# commit's time for everything packed (PackageEnvironment.cmake), the
# archive as a tree of its own, the .deb under /usr with Debian's files
# (its manual page compressed in place of the plain one).
include(${CMAKE_CURRENT_LIST_DIR}/PackageEnvironment.cmake)
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${CPACK_JWTGEN_BUILD_DIR};jwtgen;runtime;/"
        "${CPACK_JWTGEN_BUILD_DIR};jwtgen;headers;/"
        "${CPACK_JWTGEN_BUILD_DIR};jwtgen;Unspecified;/"
        "${CPACK_JWTGEN_BUILD_DIR};jwtgen;debian;/")
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
