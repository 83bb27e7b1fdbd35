# The Linux release (cmake --build <build dir> --target package):
# jwtgen-<version>-linux-<arch>.tar.gz, the installed tree under one top
# directory, and jwtgen_<version>_<arch>.deb, the same tree under /usr. The
# module links its own Jansson and libjwt (the dependency prefix) and needs
# only libc, the C++ runtime and the system's libcrypto. Beside the
# install: the licence texts of the linked libraries and a bill of
# materials (share/doc/jwtgen/) that names every file of the package with
# its checksums, and for the Debian package the copyright and changelog
# files Debian's policy asks for.
#
# The archive is rewritten so that its bytes depend on its contents alone
# (cmake/release/normalise_tar.py): entries sorted, dated at the commit's
# time (SOURCE_DATE_EPOCH when set), owned by 0:0.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(JWTGEN_LICENSES_DIR "${JWTGEN_DEPS_PREFIX}/share/licenses" CACHE PATH
    "The licence texts of the linked libraries, one directory per library")
set(JWTGEN_DEPS_SOURCES_MANIFEST "${JWTGEN_DEPS_PREFIX}/share/jwtgen-deps/sources")
foreach(needed ${JWTGEN_LICENSES_DIR}/jansson ${JWTGEN_LICENSES_DIR}/libjwt ${JWTGEN_DEPS_SOURCES_MANIFEST})
    if(NOT EXISTS ${needed})
        message(FATAL_ERROR "${needed} is missing: the Linux release must carry it; "
            "run scripts/build-deps.sh again (or set JWTGEN_LICENSES_DIR)")
    endif()
endforeach()

# Debian's and the kernel's names of the machine.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(JWTGEN_LINUX_ARCH x86_64)
    set(JWTGEN_DEBIAN_ARCH amd64)
else()
    set(JWTGEN_LINUX_ARCH i386)
    set(JWTGEN_DEBIAN_ARCH i386)
endif()
set(JWTGEN_PACKAGE_FILE_NAME jwtgen-${PROJECT_VERSION}-linux-${JWTGEN_LINUX_ARCH})

set(release_dir ${PROJECT_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${release_dir})
install(DIRECTORY ${JWTGEN_LICENSES_DIR}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)

include(${PROJECT_SOURCE_DIR}/cmake/release/ReleaseNotices.cmake)
jwtgen_release_notices(NAME ${JWTGEN_PACKAGE_FILE_NAME} DESTINATION ${CMAKE_INSTALL_DOCDIR}
    SBOM_ARGS --platform linux)

# Debian's copyright file and compressed changelog, only in the .deb.
set(debian_copyright ${release_dir}/copyright)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
file(WRITE ${debian_copyright}
    "jwtgen, by the jwtgen developers.\n\n${licence_text}\n"
    "Jansson (MIT), libjwt (MPL-2.0) and libb64 (public domain) are linked into the module;\n"
    "their licence texts are in /usr/share/doc/jwtgen/licenses/, and where their sources can be\n"
    "had in /usr/share/doc/jwtgen/SOURCES.txt.\n")
# Compressed, as Debian's policy has them: the changelog and the manual page.
set(debian_changelog ${release_dir}/changelog.gz)
set(debian_manual ${release_dir}/jwtgen.1.gz)
add_custom_command(OUTPUT ${debian_changelog}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${debian_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md VERBATIM)
add_custom_command(OUTPUT ${debian_manual}
    COMMAND gzip -9n -c ${JWTGEN_MAN_PAGE} > ${debian_manual}
    DEPENDS ${JWTGEN_MAN_PAGE} VERBATIM)
add_custom_target(jwtgen_debian_files ALL DEPENDS ${debian_changelog} ${debian_manual})
install(FILES ${debian_copyright} ${debian_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${debian_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
# The module sits in a directory ldconfig reads.
file(WRITE ${release_dir}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${release_dir}/triggers)

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_NAME jwtgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${JWTGEN_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_VENDOR "the jwtgen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "JSON Web Token signing module and command")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_CONTACT "the jwtgen developers <jwtgen@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "jwtgen builds and signs JSON Web Tokens (compact JWS: HS, RS and ES with
SHA-256, 384 and 512). It is a module a host program loads at run time and
drives through a table of operations, with headers for C and C++ hosts, and
a command, jwtgen, that signs, decodes and verifies tokens.")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${JWTGEN_DEBIAN_ARCH})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Depends field from what the module and the command link (libc6,
# libssl3, libstdc++6, libgcc-s1), as dpkg-shlibdeps reads it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What CPack installs: the Linux tree for both, and Debian's files for the .deb.
set(CPACK_JWTGEN_BUILD_DIR ${PROJECT_BINARY_DIR})
set(CPACK_JWTGEN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_JWTGEN_PYTHON ${Python3_EXECUTABLE})
set(CPACK_JWTGEN_NORMALISE_TAR ${PROJECT_SOURCE_DIR}/cmake/release/normalise_tar.py)
# The bill of materials names every staged file with its checksums, after
# stripping; normalise_tar.py rewrites the tar.gz's headers only, not the
# bytes of a file.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release/PreBuildPackage.cmake)
set(CPACK_JWTGEN_SBOM ${PROJECT_SOURCE_DIR}/cmake/release/sbom.py)
set(CPACK_JWTGEN_SBOM_IN_TREE ${CMAKE_INSTALL_DOCDIR}/jwtgen.spdx.json)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/release/LinuxPackageEnvironment.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release/LinuxPostPackage.cmake)
include(CPack)
