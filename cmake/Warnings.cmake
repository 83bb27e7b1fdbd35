# Warnings are errors for everything this project compiles.
add_library(jwtgen_warnings INTERFACE)
if(MSVC)
    target_compile_options(jwtgen_warnings INTERFACE /W4 /WX)
else()
    target_compile_options(jwtgen_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Werror)
endif()
