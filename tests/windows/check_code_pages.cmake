# jwtgen.exe under Wine in one ANSI code page, chosen by the locale the test
# sets: secrets and claims beyond ASCII are signed with their UTF-8 bytes
# (the very token the Linux command makes from the same options) from
# --secret, --secret-env and --key-file alike, verify takes the command's
# own tokens under the same secret, and what the module could not be given
# exactly is refused with the reason (exit 2), never signed changed.
#
#   cmake -DWINE_RUN=... -DCOMMAND=jwtgen.exe -DPRINT_CODE_PAGE=print_code_page.exe
#         -DLINUX_COMMAND=build/default/host/jwtgen -DCODE_PAGE=932 -DWORK=dir -P check_code_pages.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${WINE_RUN} ${PRINT_CODE_PAGE} OUTPUT_VARIABLE code_page OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code_page STREQUAL CODE_PAGE)
    message(FATAL_ERROR "Wine runs under code page ${code_page}, not ${CODE_PAGE}: the locale did not take")
endif()

file(MAKE_DIRECTORY ${WORK})
set(claims --sub "Köln" -P "city=東京" --iat 1767225600 --exp 2082762000)

# Runs jwtgen.exe with the arguments; the status, stdout and stderr (less
# Wine's own lines and carriage returns) in status, out and err.
function(windows)
    execute_process(COMMAND ${WINE_RUN} ${COMMAND} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE problem)
    string(REGEX REPLACE "wine: [^\n]*\n" "" problem "${problem}")
    string(REPLACE "\r" "" text "${text}")
    set(status ${code} PARENT_SCOPE)
    set(out "${text}" PARENT_SCOPE)
    set(err "${problem}" PARENT_SCOPE)
endfunction()

# The key options of source for secret; the variable is inherited.
function(key_options source secret)
    if(source STREQUAL "argument")
        set(key --secret "${secret}" PARENT_SCOPE)
    elseif(source STREQUAL "environment")
        set(ENV{JWTGEN_CODE_PAGE_SECRET} "${secret}")
        set(key --secret-env JWTGEN_CODE_PAGE_SECRET PARENT_SCOPE)
    else()
        file(WRITE ${WORK}/secret.txt "${secret}\r\n")
        set(key --key-file ${WORK}/secret.txt PARENT_SCOPE)
    endif()
endfunction()

# Secrets, and whether code page 932 cannot carry their UTF-8 bytes (a lead
# byte of its own where UTF-8 has a continuation byte: "Å" is C3 85).
set(secrets "clé" "Köln 日本" "🔑 key" "Ångström")
set(refused_in_932 "Ångström")
foreach(secret IN LISTS secrets)
    execute_process(COMMAND ${LINUX_COMMAND} --secret "${secret}" ${claims} RESULT_VARIABLE linux_status
        OUTPUT_VARIABLE expected OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT linux_status EQUAL 0)
        message(FATAL_ERROR "the Linux command could not sign under \"${secret}\" (${linux_status})")
    endif()
    set(refused FALSE)
    if(CODE_PAGE EQUAL 932 AND secret IN_LIST refused_in_932)
        set(refused TRUE)
    endif()
    foreach(source argument environment file)
        key_options(${source} "${secret}")
        windows(${key} ${claims})
        if(refused)
            if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "code page 932, which cannot carry")
                message(FATAL_ERROR "code page ${CODE_PAGE}, ${source} \"${secret}\": status ${status} (not 2), "
                    "stdout [${out}], stderr [${err}]")
            endif()
            continue()
        endif()
        if(NOT status EQUAL 0 OR NOT out STREQUAL "${expected}\n")
            message(FATAL_ERROR "code page ${CODE_PAGE}, ${source} \"${secret}\": status ${status}, "
                "stdout [${out}] (not the Linux token ${expected}), stderr [${err}]")
        endif()
        # verify from each source once: a Wine start takes a second.
        if(source STREQUAL "argument")
            set(checkers argument environment file)
        else()
            set(checkers ${source})
        endif()
        foreach(checking IN LISTS checkers)
            key_options(${checking} "${secret}")
            windows(verify --alg HS256 ${key} --now 1767225600 -q ${expected})
            if(NOT status EQUAL 0)
                message(FATAL_ERROR "code page ${CODE_PAGE}: verify ${checking} \"${secret}\" of the token "
                    "signed from ${source}: status ${status}, stderr [${err}]")
            endif()
        endforeach()
    endforeach()
endforeach()

# A claim the code page cannot carry is refused, as a secret is; every
# code page refuses a leading byte-order mark, which the module would drop.
windows(--secret s --sub "Ångström")
if(CODE_PAGE EQUAL 932)
    if(NOT status EQUAL 2 OR NOT err MATCHES "^jwtgen: --sub: the module takes text through the system's code page 932")
        message(FATAL_ERROR "code page 932, --sub Ångström: status ${status} (not 2), stderr [${err}]")
    endif()
elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "code page ${CODE_PAGE}, --sub Ångström: status ${status}, stderr [${err}]")
endif()
string(ASCII 239 187 191 mark)
foreach(source argument environment file)
    key_options(${source} "${mark}secret")
    windows(${key} --sub a)
    if(NOT status EQUAL 2 OR NOT err MATCHES "begins with a byte-order mark")
        message(FATAL_ERROR "code page ${CODE_PAGE}, ${source} with a byte-order mark: status ${status}, "
            "stderr [${err}]")
    endif()
endforeach()
message(STATUS "jwtgen.exe under code page ${CODE_PAGE}: the UTF-8 bytes of every secret and claim")
