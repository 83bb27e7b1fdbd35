# Links the factory into a DLL the way MSVC does (Clang for the Microsoft
# ABI, lld-link, which follows link.exe's export rules) with jwtgen.def and
# the compile definitions the module gets under Windows, then checks the
# export table as check_export_table.cmake does. TARGET and MACHINE name the
# DLL's bitness: i686-pc-windows-msvc and x86, or x86_64-pc-windows-msvc and
# x64 (FORMAT, for check_export_table.cmake: pei-i386 or pei-x86-64).
#   cmake -DCLANGXX=... -DLLD_LINK=... -DOBJDUMP=... -DSOURCE=... -DDEF=...
#         -DINCLUDE=... -DWORK=... -DTARGET=... -DMACHINE=... -DFORMAT=...
#         -P check_msvc_export.cmake
file(MAKE_DIRECTORY ${WORK})
execute_process(
    COMMAND ${CLANGXX} --target=${TARGET} -std=c++17 -ffreestanding
        -I${INCLUDE} -c ${SOURCE} -o ${WORK}/msvc_export.obj
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CLANGXX} failed (${result}):\n${errors}")
endif()
execute_process(
    COMMAND ${LLD_LINK} /dll /noentry /nodefaultlib /machine:${MACHINE} /def:${DEF}
        /out:${WORK}/jwtgen.dll ${WORK}/msvc_export.obj
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${LLD_LINK} failed (${result}):\n${output}${errors}")
endif()
set(MODULE ${WORK}/jwtgen.dll)
include(${CMAKE_CURRENT_LIST_DIR}/check_export_table.cmake)
