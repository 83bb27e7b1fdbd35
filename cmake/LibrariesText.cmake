# JWTGEN_LIBRARIES_TEXT: the libraries inside, for the command's version
# line, the version resources and the release's bill of materials. A library
# from the dependency prefix is named by the Debian revision its manifest
# records, and whether that is the one scripts/deps.lock holds; a system's
# library by the release CMake found.
#
#   jwtgen_libraries_text(<out> "<Name>=<package in the prefix>=<found release>" ...)
function(jwtgen_libraries_text out)
    set(manifest "")
    if(JWTGEN_DEPS_PREFIX_REAL AND EXISTS "${JWTGEN_DEPS_PREFIX_REAL}/share/jwtgen-deps/manifest")
        file(STRINGS "${JWTGEN_DEPS_PREFIX_REAL}/share/jwtgen-deps/manifest" manifest)
    endif()
    set(parts "")
    foreach(library IN LISTS ARGN)
        string(REPLACE "=" ";" fields "${library}")
        list(GET fields 0 name)
        list(GET fields 1 package)
        list(GET fields 2 found)
        set(text "${name} ${found}")
        foreach(line IN LISTS manifest)
            # <package> <revision> <kind> <seconds> <locked|UNLOCKED>
            if(line MATCHES "^${package} ([^ ]+) [^ ]+ [^ ]+ (locked|UNLOCKED)$")
                if(CMAKE_MATCH_2 STREQUAL "locked")
                    set(text "${name} ${CMAKE_MATCH_1} (locked)")
                else()
                    set(text "${name} ${CMAKE_MATCH_1} (NOT from the lock)")
                endif()
            endif()
        endforeach()
        list(APPEND parts "${text}")
    endforeach()
    list(JOIN parts ", " joined)
    set(${out} "${joined}" PARENT_SCOPE)
endfunction()
