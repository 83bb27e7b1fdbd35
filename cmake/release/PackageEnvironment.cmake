# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE). Stripping a PE
# file writes a new time stamp into its header: binutils takes it from
# SOURCE_DATE_EPOCH when set, so the commit's time is given to the strip
# CPack runs.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_JWTGEN_SOURCE_DATE_EPOCH}")
