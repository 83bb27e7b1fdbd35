# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE): the time of
# everything packed is the commit's. Stripping a PE file writes a new time
# stamp into its header, which binutils takes from SOURCE_DATE_EPOCH, and
# PostPackage.cmake dates the archive's entries with it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C ${CPACK_JWTGEN_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT epoch)
        set(epoch 0)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
