# The same inputs through the DLL under Wine and through the Linux module:
# the DLL's program writes its results, the Linux program compares them with
# its own (byte for byte, and the ES tokens verified with OpenSSL).
#   cmake -DWINE_RUN=... -DPRINTER=token_printer.exe -DLINUX_PRINTER=.../token_printer
#         -DWORK=dir -P compare_with_linux.cmake
if(NOT EXISTS ${LINUX_PRINTER})
    message(FATAL_ERROR "no Linux build to compare with at ${LINUX_PRINTER}: "
        "cmake --preset default && cmake --build --preset default --target token_printer")
endif()
file(MAKE_DIRECTORY ${WORK})
set(results ${WORK}/dll-results.txt)
file(REMOVE ${results})
execute_process(COMMAND ${WINE_RUN} ${PRINTER} print ${results} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${results})
    message(FATAL_ERROR "the DLL's token_printer failed (${status})")
endif()
execute_process(COMMAND ${LINUX_PRINTER} compare ${results} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the DLL's results differ from the Linux module's (${status})")
endif()
