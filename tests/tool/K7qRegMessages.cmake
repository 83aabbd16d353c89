# SPDX-License-Identifier: MIT
# k7q reg tells a user why the settings store refused, in words (Linux): a file that is not a
# store, and a write by a user who may only read the store. No Windows error number, and not
# the C library's text for an unrelated errno that shares the number.
#   cmake -DK7Q=<k7q program> -DWORK=<scratch folder> -P K7qRegMessages.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Open to every user, so that a process of another user reaches the store.
file(CHMOD ${WORK} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                         WORLD_READ WORLD_EXECUTE)

# expect_refusal(PATTERN STORE [RUNNER...] -- ARGUMENTS...): k7q ARGUMENTS on STORE exits 1 and
# says what PATTERN matches, with no error number.
function(expect_refusal pattern store)
  cmake_parse_arguments(PARSE_ARGV 2 call "" "" "AS;ARGS")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env K7QCOMMON_REGISTRY=${store} ${call_AS} ${K7Q} ${call_ARGS}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 1 OR NOT err MATCHES "${pattern}" OR err MATCHES "error [0-9]+|Input/output error")
    message(FATAL_ERROR "k7q ${call_ARGS} on ${store}: exit ${code}, expected 1 and '${pattern}'\n${out}${err}")
  endif()
endfunction()

# Text where the store should be: every reading and writing call says it is no store.
file(WRITE ${WORK}/plain.db "a text file, not a settings store\n")
foreach(command IN ITEMS "reg;list" "reg;delete;Greeting;K7qTool;Reg")
  expect_refusal("the file is not a settings store, or the store is damaged: ${WORK}/plain\\.db" ${WORK}/plain.db
                 ARGS ${command})
endforeach()

# A store that root wrote and another user may only read: that user's delete is refused for
# want of permission, and the value stays.
set(store ${WORK}/registry.db)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  message(STATUS "not root: the other user's refusal is not tried")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env K7QCOMMON_REGISTRY=${store} ${K7Q} reg set Greeting hi K7qTool Reg
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "k7q reg set on ${store}: exit ${code}")
endif()
set(nobody setpriv --reuid=nobody --regid=nogroup --clear-groups)
expect_refusal("refused to delete 'Greeting' at levels K7qTool.Reg: permission denied on the settings store ${store} \\(by its file permissions"
               ${store} AS ${nobody} ARGS reg delete Greeting K7qTool Reg)
execute_process(COMMAND ${CMAKE_COMMAND} -E env K7QCOMMON_REGISTRY=${store} ${K7Q} reg get Greeting K7qTool Reg
                OUTPUT_VARIABLE kept)
if(NOT kept MATCHES "^hi\r?\n$")
  message(FATAL_ERROR "the refused delete took the value: reg get printed '${kept}'")
endif()
