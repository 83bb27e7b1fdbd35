# The bill of materials (jwtgen.spdx.json) and the sources notice
# (SOURCES.txt) of a release archive, made at build time by sbom.py from
# the dependency prefix's manifest, and installed where the archive wants
# them. One target, jwtgen_sbom, per build.
#   jwtgen_release_notices(NAME archive-name DESTINATION dir [COMPONENT c]
#                          [RUNTIMES name=debian-package...] [SBOM_ARGS arg...])
# RUNTIMES: the compiler's run-time pieces linked in, taken from Debian's
# binary packages rather than built here. SBOM_ARGS: more of sbom.py's
# arguments (the MinGW runtime's copyright, a patch taken back).
function(jwtgen_release_notices)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;DESTINATION;COMPONENT" "RUNTIMES;SBOM_ARGS")
    set(release_dir ${PROJECT_BINARY_DIR}/release)
    set(sbom ${release_dir}/jwtgen.spdx.json)
    set(sources_notice ${release_dir}/SOURCES.txt)
    set(runtimes)
    foreach(runtime IN LISTS arg_RUNTIMES)
        list(APPEND runtimes --runtime ${runtime})
    endforeach()
    # Run at every build, since the commit it names may have moved since the
    # configure; the files are rewritten only when what they say changes.
    add_custom_target(jwtgen_sbom ALL
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/release/sbom.py
            --manifest ${JWTGEN_DEPS_SOURCES_MANIFEST} --licenses ${JWTGEN_LICENSES_DIR}
            --name ${arg_NAME} --version ${PROJECT_VERSION}
            --source-dir ${PROJECT_SOURCE_DIR} ${runtimes} ${arg_SBOM_ARGS}
            --sbom ${sbom} --sources ${sources_notice}
        BYPRODUCTS ${sbom} ${sources_notice}
        COMMENT "Writing the bill of materials")
    set(component)
    if(arg_COMPONENT)
        set(component COMPONENT ${arg_COMPONENT})
    endif()
    install(FILES ${sbom} ${sources_notice} DESTINATION ${arg_DESTINATION} ${component})
endfunction()
