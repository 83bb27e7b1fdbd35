# JWTGEN_JANSSON_NEEDS_GUARD: whether the Jansson this build links can give
# a value other than the text's when memory runs out inside json_loads'
# lexer (upstream Jansson issue 362), so that the module must guard its
# parses (wrapper/). Decided once per tree and set of libraries, by what
# the library does (jansson_fix_probe.c), not by its version.
function(jwtgen_probe_jansson_fix out)
    set(probe "${CMAKE_BINARY_DIR}/CMakeFiles/jansson_fix_probe${CMAKE_EXECUTABLE_SUFFIX}")
    try_compile(built "${CMAKE_BINARY_DIR}/CMakeFiles/jansson_fix_probe.dir"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/jansson_fix_probe.c"
        LINK_LIBRARIES PkgConfig::JANSSON
        COPY_FILE "${probe}"
        OUTPUT_VARIABLE log)
    if(NOT built)
        message(FATAL_ERROR "the probe of Jansson's lexer does not build:\n${log}")
    endif()
    # The tree's -m32 programs (preset i386) run here as they are; try_run
    # would refuse a toolchain file's build as a cross build.
    execute_process(COMMAND "${probe}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result STREQUAL "0")
        set(${out} OFF PARENT_SCOPE)
    elseif(result STREQUAL "1")
        set(${out} ON PARENT_SCOPE)
    else()
        message(WARNING "the probe of Jansson's lexer ended with ${result}: taking it as unfixed")
        set(${out} ON PARENT_SCOPE)
    endif()
endfunction()

if(JWTGEN_SYSTEM_DEPS)
    set(jwtgen_jansson_in_use "system ${JANSSON_LINK_LIBRARIES}")
else()
    set(jwtgen_jansson_in_use "prefix ${JWTGEN_DEPS_PREFIX_REAL}")
endif()
if(NOT JWTGEN_JANSSON_PROBED_WITH STREQUAL jwtgen_jansson_in_use)
    if(WIN32)
        # A cross build cannot run the probe. A Windows build links only our
        # own build of Jansson (DependencyPrefix.cmake), whose patch is the
        # fix the probe looks for: known fixed.
        set(jwtgen_needs_guard OFF)
    else()
        jwtgen_probe_jansson_fix(jwtgen_needs_guard)
    endif()
    set(JWTGEN_JANSSON_PROBE_RESULT ${jwtgen_needs_guard} CACHE INTERNAL "JWTGEN_JANSSON_NEEDS_GUARD as probed")
    set(JWTGEN_JANSSON_PROBED_WITH "${jwtgen_jansson_in_use}" CACHE INTERNAL "The Jansson the probe ran with")
endif()
set(JWTGEN_JANSSON_NEEDS_GUARD ${JWTGEN_JANSSON_PROBE_RESULT})
if(JWTGEN_JANSSON_NEEDS_GUARD)
    message(STATUS "Jansson's lexer: unfixed (upstream issue 362); the module guards its parses")
else()
    message(STATUS "Jansson's lexer: fixed; the module needs no guard")
endif()
