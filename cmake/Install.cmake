# What `cmake --install` puts in place: the module, the headers a host
# compiles against, the jwtgen command, a CMake package
# (find_package(jwtgen CONFIG)) and a pkg-config file. Both package files
# locate the prefix from where they are installed, so an installed tree can
# be moved as a whole.
include(CMakePackageConfigHelpers)

set(JWTGEN_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/jwtgen"
    CACHE STRING "Where the jwtgen CMake package goes, relative to the prefix")

# Hosts compile against the headers and load the module by path; nothing
# links to the module, so the package offers the headers as a target
# (jwtgen_headers, TargetKinds.cmake) and the module as a file.

# The components "runtime" and "headers" are what the Windows archive takes.
install(TARGETS jwtgen
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/jwtgen
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT headers
    FILES_MATCHING PATTERN "*.h")
if(TARGET jwtgen-cli)
    install(TARGETS jwtgen-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
if(TARGET jwtgen-cli AND NOT WIN32)
    # A component of its own: the Debian package carries it compressed.
    install(FILES ${JWTGEN_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
    # Named for the command, as bash-completion loads it on first use.
    install(FILES ${JWTGEN_BASH_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME jwtgen)
endif()
if(NOT WIN32)
    # Hosts to start from, in C++ and in C, for a user who has only the
    # installed tree (the Windows archive carries its own).
    install(FILES ${PROJECT_SOURCE_DIR}/examples/load_module.cpp ${PROJECT_SOURCE_DIR}/examples/load_module.c
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
    # The project's licence, where a Linux system keeps each package's (the
    # Windows archive carries it at its top).
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS jwtgen_headers EXPORT jwtgenTargets)
install(EXPORT jwtgenTargets NAMESPACE jwtgen:: DESTINATION ${JWTGEN_INSTALL_CMAKEDIR})

# The module directory is where install(TARGETS jwtgen) put it.
if(WIN32)
    set(JWTGEN_MODULE_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
else()
    set(JWTGEN_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR})
endif()
set(package_dir ${CMAKE_CURRENT_BINARY_DIR}/jwtgen-package)

# Configured first, then given the module's file name (a generator
# expression) by file(GENERATE).
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/jwtgenConfig.cmake.in
    ${package_dir}/jwtgenConfig.cmake.in
    INSTALL_DESTINATION ${JWTGEN_INSTALL_CMAKEDIR}
    PATH_VARS CMAKE_INSTALL_INCLUDEDIR JWTGEN_MODULE_INSTALL_DIR CMAKE_INSTALL_BINDIR)
file(GENERATE OUTPUT ${package_dir}/jwtgenConfig.cmake INPUT ${package_dir}/jwtgenConfig.cmake.in)
write_basic_package_version_file(${package_dir}/jwtgenConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${package_dir}/jwtgenConfig.cmake ${package_dir}/jwtgenConfigVersion.cmake
    DESTINATION ${JWTGEN_INSTALL_CMAKEDIR})

set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH JWTGEN_PC_PREFIX
    ${CMAKE_INSTALL_PREFIX}/${pkgconfig_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" JWTGEN_PC_PREFIX "${JWTGEN_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/jwtgen.pc.in ${package_dir}/jwtgen.pc.in @ONLY)
file(GENERATE OUTPUT ${package_dir}/jwtgen.pc INPUT ${package_dir}/jwtgen.pc.in)
install(FILES ${package_dir}/jwtgen.pc DESTINATION ${pkgconfig_dir})
