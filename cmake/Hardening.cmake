# Hardening of what is shipped: the module and the command, and the parts
# whose objects they are made of. Tests and benchmarks that only load the
# module need none of it, and the checking builds (sanitizers) keep their own
# instrumentation undisturbed.
#
#   Linux: -fstack-protector-strong, -fcf-protection (branch targets marked
#          with endbr), _FORTIFY_SOURCE=3 where the compiler and the C
#          library reach level 3 (2 elsewhere) in optimised builds, full
#          RELRO (-z relro -z now) and a non-executable stack.
#   MinGW: -fstack-protector-strong and, in optimised builds,
#          _FORTIFY_SOURCE=2 (mingw-w64's headers reach no level 3); the
#          stack protector's and the fortified functions' code is GCC's
#          libssp, linked in statically. The DLL and the command keep ASLR and DEP (DYNAMIC_BASE,
#          NX_COMPAT; on x64 also HIGH_ENTROPY_VA, ASLR over the whole 64-bit
#          address space), which ld sets by default and is told again here.
#
# The libraries linked in from the dependency prefix are built with the same
# (scripts/build-deps.sh, hardening_flags; on Linux also
# -fstack-clash-protection), which tests/release checks in their archives
# and in the linked module.
#
# JWTGEN_HARDENING=OFF builds without it, for measuring what it costs.
option(JWTGEN_HARDENING "Harden the shipped module and command" ON)

include(CheckCXXSourceCompiles)

# The level _FORTIFY_SOURCE reaches: glibc takes 3 only from compilers with
# __builtin_dynamic_object_size and quietly treats it as 2 with others.
function(_jwtgen_fortify_level out)
    set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([=[
        #include <cstring>
        #if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
        #error level 3 not reached
        #endif
        int main() { return 0; }]=] JWTGEN_FORTIFY_SOURCE_3)
    if(JWTGEN_FORTIFY_SOURCE_3)
        set(${out} 3 PARENT_SCOPE)
    else()
        set(${out} 2 PARENT_SCOPE)
    endif()
endfunction()

set(JWTGEN_HARDENING_COMPILE_OPTIONS "")
set(JWTGEN_HARDENING_LINK_OPTIONS "")
set(JWTGEN_HARDENING_LINK_RUNTIME "")
set(JWTGEN_FORTIFY_LEVEL "")
if(JWTGEN_HARDENING AND NOT MSVC)
    list(APPEND JWTGEN_HARDENING_COMPILE_OPTIONS -fstack-protector-strong)
    # At the link, the same option makes GCC's driver add libssp where the C
    # library has no stack protector of its own.
    list(APPEND JWTGEN_HARDENING_LINK_RUNTIME -fstack-protector-strong)
    if(NOT WIN32)
        if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86|x86)$")
            list(APPEND JWTGEN_HARDENING_COMPILE_OPTIONS -fcf-protection=full)
        endif()
        # glibc warns (an error here) of fortified calls without the
        # optimiser; the sanitizers check those calls themselves and do not
        # mix with fortified ones.
        if(NOT JWTGEN_SANITIZE)
            _jwtgen_fortify_level(JWTGEN_FORTIFY_LEVEL)
        endif()
        list(APPEND JWTGEN_HARDENING_LINK_OPTIONS
            -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
    else()
        # mingw-w64's headers take any level above 1 as 2.
        set(JWTGEN_FORTIFY_LEVEL 2)
        list(APPEND JWTGEN_HARDENING_LINK_OPTIONS -Wl,--dynamicbase -Wl,--nxcompat)
        if(CMAKE_SIZEOF_VOID_P EQUAL 8)
            list(APPEND JWTGEN_HARDENING_LINK_OPTIONS -Wl,--high-entropy-va)
        endif()
    endif()
    # Fortified calls need the optimiser's object sizes.
    if(JWTGEN_FORTIFY_LEVEL)
        list(APPEND JWTGEN_HARDENING_COMPILE_OPTIONS
            "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${JWTGEN_FORTIFY_LEVEL}>")
    endif()
endif()

# jwtgen_harden(target...): the options on each shipped target, and the
# compile options also on the object libraries it is linked from, since
# their objects are part of it.
function(jwtgen_harden)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE ${JWTGEN_HARDENING_COMPILE_OPTIONS})
        target_link_options(${target} PRIVATE ${JWTGEN_HARDENING_LINK_OPTIONS} ${JWTGEN_HARDENING_LINK_RUNTIME})
        get_target_property(linked ${target} LINK_LIBRARIES)
        foreach(library IN LISTS linked)
            if(TARGET ${library})
                get_target_property(type ${library} TYPE)
                get_target_property(hardened ${library} JWTGEN_HARDENED)
                if(type STREQUAL "OBJECT_LIBRARY" AND NOT hardened)
                    target_compile_options(${library} PRIVATE ${JWTGEN_HARDENING_COMPILE_OPTIONS})
                    # Whatever else links these objects needs the stack
                    # protector's runtime too (libssp under MinGW).
                    target_link_options(${library} INTERFACE ${JWTGEN_HARDENING_LINK_RUNTIME})
                    set_target_properties(${library} PROPERTIES JWTGEN_HARDENED ON)
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()
