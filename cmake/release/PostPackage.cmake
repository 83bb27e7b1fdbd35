# Run by CPack once the archive is made (CPACK_POST_BUILD_SCRIPTS): the
# archive rewritten so that its bytes depend on its contents alone, and
# SHA256SUMS written beside it.
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    execute_process(
        COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_NORMALISE}
            --epoch $ENV{SOURCE_DATE_EPOCH} --sums ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS ${archive}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot normalise ${archive}")
    endif()
endforeach()
