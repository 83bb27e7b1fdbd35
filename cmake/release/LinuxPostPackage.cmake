# Run by CPack once a package is made (CPACK_POST_BUILD_SCRIPTS): the
# tar.gz rewritten so that its bytes depend on its contents alone.
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    if(archive MATCHES "\\.tar\\.gz$")
        execute_process(
            COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_NORMALISE_TAR} --epoch $ENV{SOURCE_DATE_EPOCH} ${archive}
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "cannot normalise ${archive}")
        endif()
    endif()
endforeach()
