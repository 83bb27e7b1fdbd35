# Reads a module DLL's tables with objdump -p: the export directory must
# hold the one undecorated name CreateJWTGenerator, and every imported DLL
# must be one that Windows itself provides (the compiler's runtime and the
# libraries are linked in), so the DLL is all a host has to ship. The file
# is of the FORMAT objdump names for the DLL's bitness (pei-i386 for 32-bit
# x86, pei-x86-64 for x64): a host loads only a DLL of its own bitness.
# With DOCS, each of those files lists the imported DLLs in its first
# paragraph ("it imports only DLLs that Windows has (A, B, ...)"), and that
# list must be what the DLL imports, no more and no less.
#   cmake -DOBJDUMP=... -DMODULE=.../jwtgen.dll -DFORMAT=... [-DDOCS=a.md;b.md]
#         -P check_export_table.cmake
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${OBJDUMP} -p ${MODULE}
    OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed (${result})")
endif()

string(REGEX MATCH "file format ([^\n]+)" format "${dump}")
message(STATUS "file format: ${CMAKE_MATCH_1}")
if(NOT CMAKE_MATCH_1 STREQUAL FORMAT)
    message(FATAL_ERROR "${MODULE} is ${CMAKE_MATCH_1}, not ${FORMAT}")
endif()

# The lines after "[Ordinal/Name Pointer] Table" name the exports, up to
# the next blank line: "[   0] NAME" (binutils 2.40, Debian 12), or
# "[   0] +base[   1]  0000 NAME" with the biased ordinal and the hint
# (binutils 2.44, Debian 13).
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${MODULE} has no export name table")
endif()
string(SUBSTRING "${dump}" ${start} -1 rest)
string(FIND "${rest}" "\n\n" stop)
string(SUBSTRING "${rest}" 0 ${stop} table)
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
set(names)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] +(\\+base\\[ *[0-9]+\\] +[0-9a-f]+ +)?" "" name "${entry}")
    string(STRIP "${name}" name)
    list(APPEND names "${name}")
endforeach()
message(STATUS "exports: ${names}")
if(NOT names STREQUAL "CreateJWTGenerator")
    message(FATAL_ERROR "expected the one export CreateJWTGenerator, found: ${names}")
endif()

string(REGEX MATCH "\nName[ \t]+[0-9a-f]+ ([^\n]+)" directory "${dump}")
message(STATUS "export directory name: ${CMAKE_MATCH_1}")
if(NOT CMAKE_MATCH_1 STREQUAL "jwtgen.dll")
    message(FATAL_ERROR "the export directory names ${CMAKE_MATCH_1}, not jwtgen.dll")
endif()

set(system_dlls kernel32.dll msvcrt.dll ws2_32.dll advapi32.dll crypt32.dll user32.dll bcrypt.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(names)
foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
    string(STRIP "${name}" name)
    list(APPEND names "${name}")
    string(TOLOWER "${name}" lower)
    if(NOT lower IN_LIST system_dlls)
        message(SEND_ERROR "the module imports ${name}, which is not a system DLL")
    endif()
endforeach()
message(STATUS "imports: ${names}")

string(TOLOWER "${names}" imported)
list(SORT imported)
foreach(doc IN LISTS DOCS)
    file(READ ${doc} text)
    string(REGEX REPLACE "[ \n]+" " " text "${text}")
    if(NOT text MATCHES "it imports only DLLs that Windows has \\(([^)]+)\\)")
        message(SEND_ERROR "${doc} does not list the DLL's imports")
        continue()
    endif()
    string(REGEX REPLACE " *, *" ";" listed "${CMAKE_MATCH_1}")
    list(TRANSFORM listed TOLOWER)
    list(TRANSFORM listed APPEND .dll)
    list(SORT listed)
    if(NOT listed STREQUAL imported)
        message(SEND_ERROR "${doc} lists the imports ${listed}; the DLL imports ${imported}")
    endif()
endforeach()
