# JWTGEN_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer over
# everything this project builds, the module and the programs that load it.
# The tests dlopen the module, so the sanitizer runtime must already be in
# the executable: the flags go to every link, not only to the module's.
# JWTGEN_BUILD_FUZZ adds libFuzzer's coverage to the same objects.
option(JWTGEN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(JWTGEN_SANITIZE AND NOT MSVC)
    set(_jwtgen_sanitize_flags
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_compile_options(${_jwtgen_sanitize_flags})
    add_link_options(${_jwtgen_sanitize_flags})
    if(JWTGEN_BUILD_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()

    # Clang links the sanitizer runtime statically into executables only; a
    # shared module resolves the runtime's symbols from the executable that
    # loads it. Its -Wl,--no-undefined cannot hold then, so it is lifted for
    # the module once the module target exists.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        function(_jwtgen_sanitize_allow_runtime_symbols)
            foreach(module IN ITEMS jwtgen jwtgen_twin)
                if(TARGET ${module})
                    target_link_options(${module} PRIVATE -Wl,-z,undefs)
                endif()
            endforeach()
        endfunction()
        cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
            CALL _jwtgen_sanitize_allow_runtime_symbols)
    endif()
elseif(JWTGEN_SANITIZE)
    message(FATAL_ERROR "JWTGEN_SANITIZE needs GCC or Clang")
endif()
