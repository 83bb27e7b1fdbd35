# Run as a test (cmake -P): builds the German locale, whose decimal point is
# a comma, into a directory of the build tree, so that a test can choose it
# through LOCPATH without the system's locale configuration changing.
#
#   cmake -DLOCALEDEF=<localedef> -DOUTPUT=<dir>/de_DE.UTF-8 -P DecimalCommaLocale.cmake
get_filename_component(parent "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
execute_process(COMMAND "${LOCALEDEF}" -i de_DE -f UTF-8 "${OUTPUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# localedef says 1 for warnings about the sources, with the locale written.
if(NOT EXISTS "${OUTPUT}/LC_NUMERIC")
    message(FATAL_ERROR "localedef could not build de_DE.UTF-8 (${result}): ${output}\n"
                        "Its sources come with Debian's locales package (scripts/install-deps.sh).")
endif()
