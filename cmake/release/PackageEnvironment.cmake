# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE): the time of
# everything packed is the commit's (SOURCE_DATE_EPOCH when set; from git,
# or from the stamp `git archive` writes: source_stamp.py), 0 when the tree
# has none. Stripping a PE file writes a new time stamp into its header,
# which binutils takes from SOURCE_DATE_EPOCH, and the post-build scripts
# date the archive's entries with it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_SOURCE_DIR}/cmake/release/source_stamp.py
            ${CPACK_JWTGEN_SOURCE_DIR}
        OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "^[^ ]* " "" epoch "${stamp}")
    if(NOT epoch MATCHES "^[0-9]+$")
        set(epoch 0)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
