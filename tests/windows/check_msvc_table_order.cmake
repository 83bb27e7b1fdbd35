# Has Clang lay out IJWTGenerator's table under the Microsoft C++ ABI for
# the DLL's target (TARGET: i686-pc-windows-msvc or x86_64-pc-windows-msvc,
# what MSVC builds for 32-bit x86 and for x64) and checks every position
# against the binding order. Nothing is linked or run: only the layout is
# read.
#   cmake -DCLANGXX=... -DSOURCE=... -DINCLUDES=dir;dir -DTARGET=... -P check_msvc_table_order.cmake
set(include_flags)
foreach(dir IN LISTS INCLUDES)
    list(APPEND include_flags -I${dir})
endforeach()
execute_process(
    COMMAND ${CLANGXX} --target=${TARGET} -std=c++17 -ffreestanding
        -S -emit-llvm -o - -Xclang -fdump-vtable-layouts ${include_flags} ${SOURCE}
    OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CLANGXX} failed (${result}):\n${errors}")
endif()

string(FIND "${dump}" "VFTable indices for 'JWT::IJWTGenerator'" start)
if(start EQUAL -1)
    message(FATAL_ERROR "no table layout for JWT::IJWTGenerator in Clang's output")
endif()
string(SUBSTRING "${dump}" ${start} -1 rest)
string(FIND "${rest}" "\n\n" stop)
string(SUBSTRING "${rest}" 0 ${stop} section)
string(REGEX MATCHALL "\n +[0-9]+ \\| [^\n]+" rows "${section}")

set(expected
    "SetSubject(const JWT::HostChar *)"
    "GetSubject(const JWT::HostChar **)"
    "SetIssuer(const JWT::HostChar *)"
    "GetIssuer(const JWT::HostChar **)"
    "SetAudience(const JWT::HostChar *)"
    "GetAudience(const JWT::HostChar **)"
    "SetExpiration(int32_t)"
    "GetExpiration(int32_t *)"
    "SetNotBefore(int32_t)"
    "GetNotBefore(int32_t *)"
    "SetIssuedAt(int32_t)"
    "GetIssuedAt(int32_t *)"
    "SetJWTId(const JWT::HostChar *)"
    "GetJWTId(const JWT::HostChar **)"
    "AddClaim(const JWT::HostChar *, JWT::Boolean)"
    "AddClaim(const JWT::HostChar *, int32_t)"
    "AddClaim(const JWT::HostChar *, const JWT::HostChar *)"
    "AddClaim(const JWT::HostChar *)"
    "GetClaim(const JWT::HostChar *, JWT::Boolean *)"
    "GetClaim(const JWT::HostChar *, int32_t *)"
    "GetClaim(const JWT::HostChar *, const JWT::HostChar **)"
    "DeleteClaim(const JWT::HostChar *)"
    "GenerateToken(const JWT::HostChar **, JWT::Boolean)"
    "SetKey(const JWT::HostChar *)"
    "GetKey(const JWT::HostChar **)"
    "SetAlgorithm(int32_t)"
    "GetAlgorithm(int32_t *)"
    "Destroy()")

list(LENGTH rows count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
    message(FATAL_ERROR "the table has ${count} positions, not ${wanted}:\n${section}")
endif()
set(failures 0)
foreach(row IN LISTS rows)
    string(REGEX MATCH "([0-9]+) \\| int32_t JWT::IJWTGenerator::(.+)$" matched "${row}")
    set(position ${CMAKE_MATCH_1})
    set(operation ${CMAKE_MATCH_2})
    list(GET expected ${position} want)
    # Clang 14 names the parameter types with their namespace, Clang 19 as
    # the class's scope sees them (HostChar): compare them without it.
    string(REPLACE "JWT::" "" operation "${operation}")
    string(REPLACE "JWT::" "" want "${want}")
    if(NOT operation STREQUAL want)
        message(SEND_ERROR "position ${position}: ${operation}, expected ${want}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} positions out of order under the Microsoft ABI")
endif()
message(STATUS "all ${count} positions in order under the Microsoft ABI")
