# Run by CPack once the files are staged and stripped, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): the bill of materials in the staged tree is
# given the checksums of every file of the tree, as the package will hold
# them. CPACK_JWTGEN_SBOM_IN_TREE: where the bill is installed, relative to
# the install prefix (the top of the tree when unset); the names it gives
# are relative to the packaging prefix's root, so that a .deb's read
# ./usr/bin/jwtgen, as dpkg installs it.
if(NOT CPACK_JWTGEN_SBOM_IN_TREE)
    set(CPACK_JWTGEN_SBOM_IN_TREE jwtgen.spdx.json)
endif()
set(in_tree "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_JWTGEN_SBOM_IN_TREE}")
string(REGEX REPLACE "/+" "/" in_tree "${in_tree}")
string(REGEX REPLACE "^/" "" in_tree "${in_tree}")
file(GLOB jwtgen_sboms "${CPACK_TEMPORARY_DIRECTORY}/${in_tree}" "${CPACK_TEMPORARY_DIRECTORY}/*/${in_tree}")
if(NOT jwtgen_sboms)
    message(FATAL_ERROR "no ${in_tree} staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
string(LENGTH "/${in_tree}" in_tree_length)
foreach(sbom IN LISTS jwtgen_sboms)
    string(LENGTH "${sbom}" sbom_length)
    math(EXPR root_length "${sbom_length} - ${in_tree_length}")
    string(SUBSTRING "${sbom}" 0 ${root_length} root)
    execute_process(COMMAND ${CPACK_JWTGEN_PYTHON} ${CPACK_JWTGEN_SBOM} --add-shipped-files "${sbom}" "${root}"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot add the shipped files to ${sbom}")
    endif()
endforeach()
