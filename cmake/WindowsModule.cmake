# The Windows side of the module DLL, shared by the full build and by the
# cross-built boundary test: the entry DllMain, the export under its
# undecorated name, the file name jwtgen.dll, and under MinGW no compiler
# runtime DLLs to ship beside it.
function(jwtgen_windows_module target)
    target_sources(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/module/dll_main.cpp
        ${PROJECT_SOURCE_DIR}/module/jwtgen.def)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME jwtgen)
    if(MINGW)
        # The .def names the export undecorated, as MSVC's linker takes it.
        # On 32-bit x86, ld binds that name to the __stdcall symbol
        # _CreateJWTGenerator@0 (stdcall fixup, without its warning), and
        # --kill-at keeps any @0 out of the export table should dllexport
        # ever be turned on; x64 decorates nothing, so both change nothing
        # there and the .def names the symbol itself.
        target_link_options(${target} PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup -static)
    endif()
endfunction()
