# The same inputs through the DLL under Wine and through another build of the
# module (the Linux module, or the DLL of the other bitness): the DLL's
# program writes its results, the other build's program compares them with
# its own (byte for byte, and the ES tokens verified with OpenSSL). OTHER_RUN
# runs the other program (empty for a Linux program; the Wine runner for a
# DLL's); OTHER_HOW says how to build it when it is missing.
#   cmake -DWINE_RUN=... -DPRINTER=token_printer.exe -DOTHER_PRINTER=.../token_printer
#         [-DOTHER_RUN=...] -DOTHER_HOW=... -DWORK=dir -P compare_tokens.cmake
if(NOT EXISTS ${OTHER_PRINTER})
    message(FATAL_ERROR "no build to compare with at ${OTHER_PRINTER}: ${OTHER_HOW}")
endif()
file(MAKE_DIRECTORY ${WORK})
set(results ${WORK}/dll-results.txt)
file(REMOVE ${results})
execute_process(COMMAND ${WINE_RUN} ${PRINTER} print ${results} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${results})
    message(FATAL_ERROR "the DLL's token_printer failed (${status})")
endif()
execute_process(COMMAND ${OTHER_RUN} ${OTHER_PRINTER} compare ${results} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the DLL's results differ from those of ${OTHER_PRINTER} (${status})")
endif()
