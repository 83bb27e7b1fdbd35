# Warnings are errors for everything this project compiles, C and C++.
add_library(jwtgen_warnings INTERFACE)
if(MSVC)
    target_compile_options(jwtgen_warnings INTERFACE /W4 /WX)
else()
    target_compile_options(jwtgen_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
        $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast>)
endif()
