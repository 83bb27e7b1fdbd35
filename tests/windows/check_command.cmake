# jwtgen.exe under Wine, loading the built jwtgen.dll as it finds it in the
# build tree: the command's Windows seam (the UTF-16 command line, standard
# input in bytes, the environment) and its messages for what the module
# refuses there.
#
#   cmake -DWINE_RUN=... -DCOMMAND=jwtgen.exe -DKEYS=tests/keys -DWORK=dir -P check_command.cmake
cmake_minimum_required(VERSION 3.20)

# The token of the README's Tour: HS256 under "correct horse battery staple",
# with an "exp" in 2036, so that it is signed without the warning of an
# expired token.
set(tour_token "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9.eyJleHAiOjIwODI3NjIwMDAsImlhdCI6MTc2NzIyNTYwMCwic3ViIjoiYWxpY2UifQ.QIau2T-LKfmxyyfAuX3IkAtRb2385NJ5hJ1RRM6D0BE")
set(tour_claims --sub alice --iat 1767225600 --exp 2082762000)

# run(<expected status> <stdout regex> <stderr regex> [INPUT file] -- args...)
function(run expected_status out_regex err_regex)
    cmake_parse_arguments(PARSE_ARGV 3 run "" "INPUT" "")
    set(input)
    if(run_INPUT)
        set(input INPUT_FILE ${run_INPUT})
    endif()
    execute_process(COMMAND ${WINE_RUN} ${COMMAND} ${run_UNPARSED_ARGUMENTS} ${input}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "wine: [^\n]*\n" "" err "${err}")
    string(REPLACE "\r" "" out "${out}")
    if(NOT status EQUAL expected_status OR NOT out MATCHES "${out_regex}" OR NOT err MATCHES "${err_regex}")
        message(FATAL_ERROR "jwtgen ${run_UNPARSED_ARGUMENTS}: status ${status} (not ${expected_status}), "
            "stdout [${out}], stderr [${err}]")
    endif()
endfunction()

file(MAKE_DIRECTORY ${WORK})
# A secret file as a Windows editor leaves it; standard input must keep its
# bytes (no text mode), and the command drops the one \r\n.
file(WRITE ${WORK}/secret.txt "correct horse battery staple\r\n")
run(0 "^${tour_token}\n$" "^$" INPUT ${WORK}/secret.txt --key-file - ${tour_claims})
run(0 "^${tour_token}\n$" "^$" --key-file ${WORK}/secret.txt ${tour_claims})
# Kept whole, the secret ends in \r\n: a text-mode read would give \n alone.
# (HS256 under "correct horse battery staple\r\n", from the Linux command.)
run(0 "^eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9\\.[^.]*\\.VGH2hlibthuhLhHB0bn_RbmDnnOCOKtTdAQznZvGGMo\n$" "^$"
    INPUT ${WORK}/secret.txt --key-file - --keep-newline ${tour_claims})

set(ENV{JWT_SECRET} "correct horse battery staple")
run(0 "^${tour_token}\n$" "^$" --secret-env JWT_SECRET ${tour_claims})

run(0 "Payload:.*\"sub\": \"alice\".*exp  2082762000  2036-01-01T01:00:00Z\n.*The signature was not checked.\n$"
    "^$" decode ${tour_token})

# Under the code page 1252 of Wine's C locale, "日本" is signed all the
# same, as its UTF-8 bytes (check_code_pages.cmake tries more code pages).
run(0 "^eyJhbGciOiJub25lIn0\\.eyJzdWIiOiLml6XmnKwifQ\\.\n$" "^$" --alg none --no-iat --sub "日本")
run(1 "^$" "^jwtgen: --key-file [^ ]*: the key is a P-384 key; ES256 needs P-256 \\[GenerateToken"
    --alg ES256 --key-file ${KEYS}/ec_p384_pkcs8.pem)
# A PEM key is no HMAC secret unless it is said to be meant.
run(2 "^$" "^jwtgen: --key-file [^ ]* holds a PEM block, which HS256 \\(the default without --alg\\) would key"
    --key-file ${KEYS}/rsa2048_pkcs8.pem)
run(2 "^$" "^Usage: jwtgen")
message(STATUS "jwtgen.exe: the seam and the messages hold under Wine")
