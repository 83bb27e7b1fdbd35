# The kinds of target the module is made of, each with the include roots
# given once.

# What a host compiles against: the public headers alone. Installed as
# jwtgen::headers (Install.cmake).
add_library(jwtgen_headers INTERFACE)
add_library(jwtgen::headers ALIAS jwtgen_headers)
set_target_properties(jwtgen_headers PROPERTIES EXPORT_NAME headers)
target_include_directories(jwtgen_headers INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# The project's own sources name each other by their path from the root
# ("text/utf.h").
add_library(jwtgen_source_root INTERFACE)
target_include_directories(jwtgen_source_root INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
target_link_libraries(jwtgen_source_root INTERFACE jwtgen_headers)

# jwtgen_add_part(NAME source... [LIBRARIES library...]): one part of the
# module, compiled once as an object library. What its sources need from
# other libraries (LIBRARIES) goes to whatever links the part, so the module
# and the command take a part's needs by naming the part.
function(jwtgen_add_part name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES")
    add_library(${name} OBJECT ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PUBLIC jwtgen_source_root ${arg_LIBRARIES} PRIVATE jwtgen_warnings)
endfunction()
