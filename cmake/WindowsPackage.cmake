# The archive for Windows users (cmake --build --preset mingw-i686 --target
# package, and mingw-x86_64 for 64-bit hosts): jwtgen.dll and jwtgen.exe side by side, the headers, the
# import library jwtgen.lib for MSVC hosts, a README and
# an example for hosts, the project's LICENSE and CHANGELOG.md, the licence
# texts of everything linked into the two programs (licenses/), where the
# libraries' sources can be had (SOURCES.txt), and a bill of materials
# (jwtgen.spdx.json, SPDX 2.3). Beside the archive: SHA256SUMS. Only the
# runtime and header components go in; the CMake and pkg-config files are
# for installing on the build machine.
#
# Two builds of one commit give the same bytes: the time of every entry, of
# the bill of materials and of the stripped programs' headers is the
# commit's (SOURCE_DATE_EPOCH when set; cmake/release/PackageEnvironment.cmake
# and sbom.py ask git at packing time), the linked programs carry no time
# stamp, paths of the build machine are mapped out of the objects
# (CMakeLists.txt), and the archive is rewritten with its entries sorted
# (cmake/release/normalise_zip.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(JWTGEN_LICENSES_DIR "${JWTGEN_DEPS_PREFIX}/share/licenses" CACHE PATH
    "The licence texts of the linked libraries, one directory per library")
foreach(library openssl jansson libjwt libb64)
    if(NOT IS_DIRECTORY ${JWTGEN_LICENSES_DIR}/${library})
        message(FATAL_ERROR "no licence texts of ${library} in ${JWTGEN_LICENSES_DIR}; "
            "the archive must carry them (set JWTGEN_LICENSES_DIR)")
    endif()
endforeach()
set(JWTGEN_DEPS_SOURCES_MANIFEST "${JWTGEN_DEPS_PREFIX}/share/jwtgen-deps/sources")
if(NOT EXISTS ${JWTGEN_DEPS_SOURCES_MANIFEST})
    message(FATAL_ERROR "${JWTGEN_DEPS_SOURCES_MANIFEST} is missing: the prefix was made by an older "
        "scripts/build-deps.sh; run it again (it builds a new prefix beside the old one)")
endif()

# The shipped programs: no link time in their headers.
foreach(program jwtgen jwtgen-cli)
    if(TARGET ${program})
        target_link_options(${program} PRIVATE -Wl,--no-insert-timestamp)
    endif()
endforeach()

# jwtgen.lib, for hosts built with MSVC that link against the DLL rather
# than look the factory up: a short-form import library such as MSVC's
# lib.exe makes. On 32-bit x86 from the decorated module/jwtgen-x86.def
# (MSVC's name of the __stdcall factory is _CreateJWTGenerator@0), on x64,
# whose names carry no decoration, from module/jwtgen.def itself.
find_program(JWTGEN_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
if(NOT JWTGEN_LLVM_DLLTOOL)
    message(FATAL_ERROR "llvm-dlltool is missing (Debian's llvm): the archive's jwtgen.lib is made with it; "
        "run: bash scripts/install-deps.sh")
endif()
if(JWTGEN_WINDOWS_BITS EQUAL 64)
    set(import_def ${PROJECT_SOURCE_DIR}/module/jwtgen.def)
    set(dlltool_machine i386:x86-64)
else()
    set(import_def ${PROJECT_SOURCE_DIR}/module/jwtgen-x86.def)
    set(dlltool_machine i386)
endif()
set(JWTGEN_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/release/jwtgen.lib)
add_custom_command(OUTPUT ${JWTGEN_IMPORT_LIBRARY}
    COMMAND ${JWTGEN_LLVM_DLLTOOL} -k -m ${dlltool_machine} -d ${import_def} -l ${JWTGEN_IMPORT_LIBRARY}
    DEPENDS ${import_def}
    COMMENT "Making the import library jwtgen.lib")
add_custom_target(jwtgen_import_library ALL DEPENDS ${JWTGEN_IMPORT_LIBRARY})
install(FILES ${JWTGEN_IMPORT_LIBRARY} DESTINATION . COMPONENT headers)

# The notices of the compiler's and MinGW-w64's runtime pieces linked in,
# from the machine's Debian packages, and what their licences ask.
set(release_dir ${PROJECT_BINARY_DIR}/release)
set(debian_docs /usr/share/doc)
# Debian spells the architecture of its MinGW-w64 packages i686 and x86-64.
if(JWTGEN_WINDOWS_BITS EQUAL 64)
    set(debian_mingw_arch x86-64)
else()
    set(debian_mingw_arch i686)
endif()
set(JWTGEN_GCC_RUNTIME_PACKAGE gcc-mingw-w64-${debian_mingw_arch}-posix CACHE STRING
    "The Debian package of the GCC runtime libraries linked in")
set(JWTGEN_MINGW_RUNTIME_PACKAGE mingw-w64-${debian_mingw_arch}-dev CACHE STRING
    "The Debian package of the MinGW-w64 runtime and winpthreads linked in")
foreach(file ${debian_docs}/gcc-mingw-w64-base/copyright ${debian_docs}/${JWTGEN_MINGW_RUNTIME_PACKAGE}/copyright
        /usr/share/common-licenses/GPL-3)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: the archive must carry it")
    endif()
endforeach()
file(MAKE_DIRECTORY ${release_dir})
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/release/debian_copyright.py
        ${debian_docs}/${JWTGEN_MINGW_RUNTIME_PACKAGE}/copyright "mingw-w64-libraries/winpthreads/"
        ${release_dir}/winpthreads-COPYING
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot take winpthreads' notice from the mingw-w64 copyright file")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT notices)
install(DIRECTORY ${JWTGEN_LICENSES_DIR}/ DESTINATION licenses COMPONENT notices)
install(FILES ${debian_docs}/gcc-mingw-w64-base/copyright /usr/share/common-licenses/GPL-3
    DESTINATION licenses/gcc-runtime COMPONENT notices)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/release/gcc-runtime-NOTICE.txt
    DESTINATION licenses/gcc-runtime RENAME NOTICE.txt COMPONENT notices)
install(FILES ${debian_docs}/${JWTGEN_MINGW_RUNTIME_PACKAGE}/copyright
    DESTINATION licenses/mingw-w64-runtime COMPONENT notices)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/release/mingw-w64-runtime-NOTICE.txt
    DESTINATION licenses/mingw-w64-runtime RENAME NOTICE.txt COMPONENT notices)
install(FILES ${release_dir}/winpthreads-COPYING DESTINATION licenses/winpthreads
    RENAME COPYING COMPONENT notices)
install(FILES ${PROJECT_SOURCE_DIR}/README.windows.md DESTINATION . COMPONENT notices)
install(FILES ${PROJECT_SOURCE_DIR}/examples/load_module_win32.c DESTINATION examples COMPONENT notices)

# The bill of materials and the sources notice, made at build time from the
# dependency prefix's manifest.
# win32 or win64: the bitness of the host processes that can load the DLL.
set(JWTGEN_PACKAGE_FILE_NAME jwtgen-${PROJECT_VERSION}-win${JWTGEN_WINDOWS_BITS})
# scripts/build-deps.sh takes back Debian's pic.patch of OpenSSL for 32-bit
# Windows.
set(jwtgen_sbom_reversed "")
if(JWTGEN_WINDOWS_BITS EQUAL 32)
    set(jwtgen_sbom_reversed --reversed-patch openssl=pic.patch)
endif()
include(${PROJECT_SOURCE_DIR}/cmake/release/ReleaseNotices.cmake)
jwtgen_release_notices(NAME ${JWTGEN_PACKAGE_FILE_NAME} DESTINATION . COMPONENT notices
    RUNTIMES gcc-runtime=${JWTGEN_GCC_RUNTIME_PACKAGE} mingw-w64-runtime=${JWTGEN_MINGW_RUNTIME_PACKAGE}
        winpthreads=${JWTGEN_MINGW_RUNTIME_PACKAGE}
    SBOM_ARGS --mingw-copyright ${debian_docs}/${JWTGEN_MINGW_RUNTIME_PACKAGE}/copyright ${jwtgen_sbom_reversed})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME jwtgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win${JWTGEN_WINDOWS_BITS})
set(CPACK_PACKAGE_FILE_NAME ${JWTGEN_PACKAGE_FILE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};jwtgen;runtime;/"
    "${PROJECT_BINARY_DIR};jwtgen;headers;/"
    "${PROJECT_BINARY_DIR};jwtgen;notices;/")
# Beside the archive, jwtgen-<version>-sources.zip: libjwt's source files
# exactly as built (MPL-2.0 asks that they be offered as long as the
# release is), taken from the dependency cache's downloads by the digests
# of the prefix's manifest, and our patches of it. Both bitnesses make the
# same file.
get_filename_component(deps_prefix_real ${JWTGEN_DEPS_PREFIX} REALPATH)
get_filename_component(deps_cache ${deps_prefix_real} DIRECTORY)
set(JWTGEN_DEPS_DOWNLOADS ${deps_cache}/sources CACHE PATH
    "Where scripts/build-deps.sh downloaded the dependencies' sources (or JWTGEN_DEPS_SOURCES)")
set(JWTGEN_SOURCES_FILE_NAME jwtgen-${PROJECT_VERSION}-sources)
set(CPACK_JWTGEN_SOURCES_ZIP ${PROJECT_SOURCE_DIR}/cmake/release/sources_zip.py)
set(CPACK_JWTGEN_SOURCES_ARGS --manifest ${JWTGEN_DEPS_SOURCES_MANIFEST} --package libjwt
    --search ${JWTGEN_DEPS_DOWNLOADS} --patches ${PROJECT_SOURCE_DIR}/scripts/patches
    --top ${JWTGEN_SOURCES_FILE_NAME})
set(CPACK_JWTGEN_SOURCES_FILE ${PROJECT_BINARY_DIR}/${JWTGEN_SOURCES_FILE_NAME}.zip)
# CPack's zip holds the times and order the files had on disk: rewritten.
# The bill of materials names every staged file with its checksums.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release/PreBuildPackage.cmake)
set(CPACK_JWTGEN_SBOM ${PROJECT_SOURCE_DIR}/cmake/release/sbom.py)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release/PostPackage.cmake)
set(CPACK_JWTGEN_PYTHON ${Python3_EXECUTABLE})
set(CPACK_JWTGEN_NORMALISE ${PROJECT_SOURCE_DIR}/cmake/release/normalise_zip.py)
set(CPACK_JWTGEN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/release/PackageEnvironment.cmake)
include(CPack)
