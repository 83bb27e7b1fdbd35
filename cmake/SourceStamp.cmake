# The commit this tree was made from, for the command's version text (and,
# through cmake/release/source_stamp.py, for the bill of materials and the
# archives' dates): from git in a clone, from cmake/source-stamp.txt in a
# tree unpacked from `git archive`. A tree that has neither, and no
# SOURCE_DATE_EPOCH, is said so plainly: its programs and bill of
# materials say "commit unknown", and its archives are dated 1980.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(JWTGEN_SOURCE_STAMP ${PROJECT_SOURCE_DIR}/cmake/release/source_stamp.py)
execute_process(COMMAND ${Python3_EXECUTABLE} ${JWTGEN_SOURCE_STAMP} ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the commit of ${PROJECT_SOURCE_DIR} (source_stamp.py)")
endif()
string(REPLACE " " ";" stamp "${stamp}")
list(GET stamp 0 commit)
list(GET stamp 1 epoch)
if(commit STREQUAL "unknown" AND epoch STREQUAL "-")
    message(WARNING "${PROJECT_SOURCE_DIR} is neither a git clone nor a tree from `git archive`, and "
        "SOURCE_DATE_EPOCH is not set: the version text and the bill of materials will say \"commit "
        "unknown\", and the release archives' entries will be dated 1980. Build from a clone, or from "
        "`git archive` of a commit, or set SOURCE_DATE_EPOCH.")
elseif(commit STREQUAL "unknown")
    message(STATUS "Commit: unknown (not a git clone or a `git archive` tree); time from SOURCE_DATE_EPOCH")
else()
    message(STATUS "Commit: ${commit}")
endif()

# Written at every build, since HEAD may move after the configure; the
# header changes, and the command is compiled again, only when it does.
set(JWTGEN_SOURCE_COMMIT_HEADER ${PROJECT_BINARY_DIR}/generated/jwtgen_source_commit.h)
add_custom_target(jwtgen_source_commit
    COMMAND ${Python3_EXECUTABLE} ${JWTGEN_SOURCE_STAMP} ${PROJECT_SOURCE_DIR}
        --header ${JWTGEN_SOURCE_COMMIT_HEADER}
    BYPRODUCTS ${JWTGEN_SOURCE_COMMIT_HEADER}
    COMMENT "Naming the commit")
