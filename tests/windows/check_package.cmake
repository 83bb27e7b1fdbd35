# The archive a Windows user takes: unpacked into a fresh directory, it holds
# the DLL, the command, the import library, the headers, the README for hosts and the licences
# of what is linked in, and its jwtgen.exe signs a token under Wine with the
# jwtgen.dll beside it.
# Neither program names a directory of the machine that built it.
#   cmake -DWINE_RUN=... -DARCHIVE=jwtgen-1.0.0-win32.zip -DWORK=dir
#         "-DBUILD_PATHS=dir;dir" -P check_package.cmake
if(NOT EXISTS ${ARCHIVE})
    message(FATAL_ERROR "no archive ${ARCHIVE}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ARCHIVE} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${ARCHIVE}")
endif()
get_filename_component(top ${ARCHIVE} NAME_WE)
string(REGEX REPLACE "\\.zip$" "" top "${top}")
file(GLOB roots LIST_DIRECTORIES true ${WORK}/*)
list(LENGTH roots count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the archive should hold one top directory, holds: ${roots}")
endif()
list(GET roots 0 root)
foreach(file jwtgen.dll jwtgen.exe jwtgen.lib include/jwtgen/jwtgen.h include/jwtgen/jwtgen_c.h README.windows.md
        examples/load_module_win32.c
        licenses/openssl/LICENSE.txt licenses/jansson/LICENSE licenses/libjwt/LICENSE)
    if(NOT EXISTS ${root}/${file})
        message(SEND_ERROR "the archive lacks ${file}")
    endif()
endforeach()
# Compared as hex, so that bytes of code cannot break the search.
function(hex_of text out)
    string(HEX "${text}" hex)
    set(${out} ${hex} PARENT_SCOPE)
endfunction()
foreach(program jwtgen.dll jwtgen.exe)
    file(READ ${root}/${program} bytes HEX)
    foreach(path IN LISTS BUILD_PATHS)
        if(path STREQUAL "")
            continue()
        endif()
        hex_of("${path}" needle)
        string(FIND "${bytes}" "${needle}" at)
        # Hex digits pair up: a match at an odd offset is no match of bytes.
        if(NOT at EQUAL -1)
            math(EXPR odd "${at} % 2")
            if(odd EQUAL 0)
                message(SEND_ERROR "${program} holds a path of the build machine: ${path}")
            endif()
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE everything RELATIVE ${root} ${root}/*)
message(STATUS "archive: ${everything}")

# Computed with: printf '%s' "$header.$payload" | openssl dgst -sha256 -hmac package-secret -binary | basenc --base64url
set(expected "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9.eyJpYXQiOjE3NjcyMjU2MDAsInN1YiI6ImFsaWNlIn0.eP5vizD_h2NOgRbErcDMjZbzwg1WJ_BEZKYJhvXPCIE")
execute_process(COMMAND ${WINE_RUN} ${root}/jwtgen.exe --alg HS256 --secret package-secret --sub alice --iat 1767225600
    WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE printed RESULT_VARIABLE status)
string(STRIP "${printed}" printed)
if(NOT status EQUAL 0 OR NOT printed STREQUAL expected)
    message(FATAL_ERROR "jwtgen.exe from the archive gave status ${status} and '${printed}', not '${expected}'")
endif()
message(STATUS "jwtgen.exe from the archive signed: ${printed}")
