# Reads a module DLL's tables with objdump -p: the export directory must
# hold the one undecorated name CreateJWTGenerator, and no compiler runtime
# DLL may be imported (the module is linked statically against it).
#   cmake -DOBJDUMP=... -DMODULE=.../jwtgen.dll -P check_export_table.cmake
execute_process(COMMAND ${OBJDUMP} -p ${MODULE}
    OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed (${result})")
endif()

# The lines after "[Ordinal/Name Pointer] Table" name the exports, up to
# the next blank line.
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
    string(REGEX REPLACE "^\\[ *[0-9]+\\] +" "" name "${entry}")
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

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
message(STATUS "imports: ${imports}")
foreach(import IN LISTS imports)
    if(import MATCHES "libstdc\\+\\+|libgcc|libwinpthread")
        message(FATAL_ERROR "the module needs a compiler runtime DLL: ${import}")
    endif()
endforeach()
