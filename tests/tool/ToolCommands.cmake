# SPDX-License-Identifier: MIT
# k7q's subcommands as a user runs them, on the module that hosts load.
set(bs "\\\\")  # one backslash, escaped for the regular expression
set(eol "\r?\n")
set(yes_no "(yes|no)")

k7q_tool_check(k7q_split
  "^folder: +c:${bs}data${bs}${eol}file name: +clip\\.avi${eol}${eol}folder: +c:${bs}data${bs}${eol}title: +clip${eol}extension: +\\.avi${eol}${eol}drive: +c:${eol}directory: +${bs}data${bs}${eol}title: +clip${eol}extension: +\\.avi${eol}$"
  split "c:\\data\\clip.avi")

k7q_tool_check(k7q_cpu
  "^count: +[1-9][0-9]*${eol}vendor: +[^\r\n]+${eol}brand: +[^\r\n]*${eol}mmx: +(yes \\(0x00800000\\)|no)${eol}sse: +${yes_no}${eol}sse2: +${yes_no}${eol}3dnow: +${yes_no}${eol}ht: +(yes \\(0x10000000\\)|no)${eol}$"
  cpu)

k7q_tool_check(k7q_guid_fields "^00000001-0002-00ab-0001-0203040506FF${eol}$"
  guid 1 2 171 0 1 2 3 4 5 6 0xff)
# A new one is random, of version 4 and the standard variant; its third group in lower case.
string(REPEAT "[0-9A-F]" 4 hex4)
string(REPEAT "[0-9a-f]" 3 lower3)
string(REPEAT "[0-9A-F]" 3 hex3)
k7q_tool_check(k7q_guid_random "^${hex4}${hex4}-${hex4}-4${lower3}-[89AB]${hex3}-${hex4}${hex4}${hex4}${eol}$" guid)
k7q_tool_check(k7q_guid_field_too_large "k7q guid: DATA2 '0x10000' is not a 16-bit number" guid 1 0x10000 3 0 0 0 0 0 0 0 0)
k7q_tool_check(k7q_guid_too_few_fields "k7q guid: expects no fields or all eleven, got 3" guid 1 2 3)

k7q_tool_check(k7q_replace "^text: +a${bs}b${bs}c${eol}replaced: +2${eol}$" replace a/b/c / "\\")
# The terminator as the replacement: the text ends at the first one, and both are counted. The
# empty argument would not survive a function's argument list, so this check is spelled out.
add_test(NAME k7q_replace_by_terminator COMMAND k7q replace a/b/c / "")
k7q_test_runs_on_target(k7q_replace_by_terminator)
set_tests_properties(k7q_replace_by_terminator PROPERTIES PASS_REGULAR_EXPRESSION "^text: +a${eol}replaced: +2${eol}$")
k7q_tool_check(k7q_replace_same_character "^text: +aaa${eol}replaced: +0${eol}$" replace aaa a a)
k7q_tool_check(k7q_replace_not_one_character "k7q replace: FROM 'ab' is more than one character" replace abc ab c)
k7q_tool_check(k7q_find_extension_without_period "k7q find: EXTENSION 'wav' lacks its period, as in '.wav'"
  find wav .)

# --help for the tool and for every command it lists, and exit 2 for a missing or unknown command.
string(REPLACE ";" "|" k7q_runner "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_test(NAME k7q_usage COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q> -DEMULATOR=${k7q_runner}
                                -P ${CMAKE_CURRENT_LIST_DIR}/K7qUsage.cmake)
k7q_test_runs_on_target(k7q_usage)

# The conventions of a Unix command, as a table of cases (see the script).
add_test(NAME k7q_conventions COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q> -DEMULATOR=${k7q_runner}
  -DPLATFORM=${K7Q_PLATFORM} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION_HEADER=${PROJECT_BINARY_DIR}/include/K7QCommonVersion.h
  -DWORK=${CMAKE_CURRENT_BINARY_DIR}/k7q-conventions -P ${CMAKE_CURRENT_LIST_DIR}/K7qConventions.cmake)
k7q_test_runs_on_target(k7q_conventions)
# Runs after the settings tests, which begin on a registry that has no vendor key yet.
set_tests_properties(k7q_conventions PROPERTIES DEPENDS settings_tests)

# The manual page and the bash completion, which ship on Linux, against the tool's help.
if(NOT WIN32)
  add_test(NAME k7q_manual_and_completion COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q>
    -DMANUAL=${PROJECT_BINARY_DIR}/tools/k7q/k7q.1 -DCOMPLETION=${PROJECT_SOURCE_DIR}/tools/k7q/k7q.bash-completion
    -P ${CMAKE_CURRENT_LIST_DIR}/K7qManualAndCompletion.cmake)
endif()

# find and relation on directory text as typed, in a tree the test makes in the build folder.
add_test(NAME k7q_directory_text COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q> -DEMULATOR=${k7q_runner}
                                 -DTREE=${CMAKE_CURRENT_BINARY_DIR}/k7q-directory-text
                                 -P ${CMAKE_CURRENT_LIST_DIR}/K7qDirectoryText.cmake)
k7q_test_runs_on_target(k7q_directory_text)

# reg against a store of its own on Linux, the run's Wine registry on Windows.
add_test(NAME k7q_reg COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q> -DEMULATOR=${k7q_runner}
                              -P ${CMAKE_CURRENT_LIST_DIR}/K7qReg.cmake)
k7q_test_runs_on_target(k7q_reg)
# Runs after the settings tests, which begin on a registry that has no vendor key yet.
set_tests_properties(k7q_reg PROPERTIES DEPENDS settings_tests)
set_tests_properties(k7q_reg PROPERTIES ENVIRONMENT K7QCOMMON_REGISTRY=${CMAKE_CURRENT_BINARY_DIR}/k7q-reg/registry.db)

# reg's refusals in words on Linux: a file that is not a store, and another user's delete on a
# store that user may only read.
if(NOT WIN32)
  add_test(NAME k7q_reg_messages COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q>
                                         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/k7q-reg-messages
                                         -P ${CMAKE_CURRENT_LIST_DIR}/K7qRegMessages.cmake)
endif()

# reg list and delete on values of every type and names a line cannot hold as they are, which a
# program of the test's stores through the registry service.
add_executable(k7q_reg_list_fixture ${CMAKE_CURRENT_LIST_DIR}/RegListFixture.cpp)
target_link_libraries(k7q_reg_list_fixture PRIVATE k7q_platform k7q_build_settings)
add_test(NAME k7q_reg_list COMMAND ${CMAKE_COMMAND} -DK7Q=$<TARGET_FILE:k7q> -DEMULATOR=${k7q_runner}
                                   -DFIXTURE=$<TARGET_FILE:k7q_reg_list_fixture>
                                   -P ${CMAKE_CURRENT_LIST_DIR}/K7qRegList.cmake)
k7q_test_runs_on_target(k7q_reg_list)
set_tests_properties(k7q_reg_list PROPERTIES DEPENDS settings_tests
                     ENVIRONMENT K7QCOMMON_REGISTRY=${CMAKE_CURRENT_BINARY_DIR}/k7q-reg-list/registry.db)
