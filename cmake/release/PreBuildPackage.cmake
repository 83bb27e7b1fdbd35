# Run by CPack once the files are staged and stripped, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): the bill of materials in the staged tree is
# given the checksums of every file beside it, as the archive will hold them.
file(GLOB_RECURSE jwtgen_sboms "${CPACK_TEMPORARY_DIRECTORY}/*/jwtgen.spdx.json" "${CPACK_TEMPORARY_DIRECTORY}/jwtgen.spdx.json")
if(NOT jwtgen_sboms)
    message(FATAL_ERROR "no jwtgen.spdx.json staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(sbom IN LISTS jwtgen_sboms)
    get_filename_component(root "${sbom}" DIRECTORY)
    execute_process(COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_SBOM} --add-shipped-files "${sbom}" "${root}"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot add the shipped files to ${sbom}")
    endif()
endforeach()
