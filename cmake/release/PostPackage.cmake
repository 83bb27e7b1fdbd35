# Run by CPack once the archive is made (CPACK_POST_BUILD_SCRIPTS): the
# sources archive written beside it, both rewritten so that their bytes
# depend on their contents alone, and SHA256SUMS written for both.
set(sources_zip ${CPACK_JWTGEN_SOURCES_FILE})
execute_process(COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_SOURCES_ZIP} ${CPACK_JWTGEN_SOURCES_ARGS}
        --out ${sources_zip}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot write ${sources_zip}")
endif()
execute_process(
    COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_NORMALISE}
        --epoch $ENV{SOURCE_DATE_EPOCH} --sums ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS
        ${CPACK_PACKAGE_FILES} ${sources_zip}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot normalise ${CPACK_PACKAGE_FILES} ${sources_zip}")
endif()
