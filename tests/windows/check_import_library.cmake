# A C host built as MSVC builds one (Clang for the Microsoft ABI, lld-link)
# and linked against the import library jwtgen.lib, run under Wine beside
# the DLL: the loader must resolve the factory through the import library,
# and the token it prints must carry a valid HS256 signature (checked with
# Python's hmac, not with our signer). No MSVC C run-time is at hand, so the
# host links no default library and has an entry point of its own that
# calls only kernel32, whose import library is made here from the three
# names it uses.
#   cmake -DCLANG=... -DLLD_LINK=... -DDLLTOOL=... -DPYTHON=... -DWINE_RUN=...
#         -DSOURCE=import_library_host.c -DINCLUDE=... -DMINGW_INCLUDE=...
#         -DIMPORT_LIBRARY=jwtgen.lib -DMODULE=jwtgen.dll -DWORK=dir
#         -DTARGET=i686-pc-windows-msvc -DMACHINE=x86 -P check_import_library.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}${errors}")
    endif()
endfunction()

# kernel32's __stdcall names are decorated on 32-bit x86 only.
if(MACHINE STREQUAL "x86")
    set(kernel32_names "GetStdHandle@4\n    WriteFile@20\n    ExitProcess@4")
    set(dlltool_machine i386)
else()
    set(kernel32_names "GetStdHandle\n    WriteFile\n    ExitProcess")
    set(dlltool_machine i386:x86-64)
endif()
file(WRITE ${WORK}/kernel32.def "LIBRARY kernel32.dll\nEXPORTS\n    ${kernel32_names}\n")
run("making kernel32.lib" ${DLLTOOL} -k -m ${dlltool_machine} -d ${WORK}/kernel32.def -l ${WORK}/kernel32.lib)

run("compiling the host" ${CLANG} --target=${TARGET} -ffreestanding -Wall -Wextra -Werror
    -I${INCLUDE} -isystem ${MINGW_INCLUDE} -c ${SOURCE} -o ${WORK}/host.obj)
run("linking the host against ${IMPORT_LIBRARY}" ${LLD_LINK} /nologo /entry:host_entry /subsystem:console
    /nodefaultlib /machine:${MACHINE} /out:${WORK}/host.exe ${WORK}/host.obj ${IMPORT_LIBRARY} ${WORK}/kernel32.lib)

file(COPY ${MODULE} DESTINATION ${WORK})
execute_process(COMMAND ${WINE_RUN} ${WORK}/host.exe WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE token ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the host linked against jwtgen.lib failed under Wine (${result}):\n${token}${errors}")
endif()
string(STRIP "${token}" token)
execute_process(
    COMMAND ${PYTHON} -c [=[
import base64, hmac, hashlib, sys
head, body, signature = sys.argv[1].split(".")
expected = hmac.new(b"demo-secret", (head + "." + body).encode(), hashlib.sha256).digest()
given = base64.urlsafe_b64decode(signature + "=" * (-len(signature) % 4))
sys.exit(0 if hmac.compare_digest(expected, given) else 1)
]=] "${token}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the host's token has no valid HS256 signature: ${token}")
endif()
message(STATUS "signed through jwtgen.lib: ${token}")
