# Run as a test (cmake -P): builds a UTF-8 locale from the sources of
# Debian's locales package into a directory of the build tree, so that a
# test can choose it through LOCPATH without the system's locale
# configuration changing: the German one, whose decimal point is a comma,
# and those that give Wine its ANSI code pages 932 and 65001.
#
#   cmake -DLOCALEDEF=<localedef> -DSOURCE=de_DE -DOUTPUT=<dir>/de_DE.UTF-8 -P BuildLocale.cmake
get_filename_component(parent "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
execute_process(COMMAND "${LOCALEDEF}" -i ${SOURCE} -f UTF-8 "${OUTPUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# localedef says 1 for warnings about the sources, with the locale written.
if(NOT EXISTS "${OUTPUT}/LC_CTYPE")
    message(FATAL_ERROR "localedef could not build ${SOURCE}.UTF-8 (${result}): ${output}\n"
                        "Its sources come with Debian's locales package (scripts/install-deps.sh).")
endif()
