# SPDX-License-Identifier: MIT
# The k7q tool's contract with scripts: -h/--help and --version for the tool, for every command it
# lists and for every action of a command of actions (exit 0, on standard output), and exit 2 for
# a missing or unknown command.
#   cmake -DK7Q=<k7q program> [-DEMULATOR=<runner|args>] -P K7qUsage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

# Both spellings of help, and --version, for the command named by ARGN (none for the tool).
function(expect_help)
  string(REPLACE ";" " " shown "k7q ${ARGN}")
  foreach(option --help -h)
    expect_exit(0 help ${ARGN} ${option})
    if(NOT help MATCHES "^usage: ${shown}")
      message(FATAL_ERROR "${shown} ${option} does not begin with its usage:\n${help}")
    endif()
  endforeach()
  expect_exit(0 version ${ARGN} --version)
  if(NOT version MATCHES "^k7q \\(K7QCommon\\) [0-9]+\\.[0-9]+\\.[0-9]+\r?\n$")
    message(FATAL_ERROR "${shown} --version printed '${version}'")
  endif()
  set(help "${help}" PARENT_SCOPE)
endfunction()

expect_help()
listed_names(commands "${help}" commands)
if(NOT commands)
  message(FATAL_ERROR "k7q --help lists no commands:\n${help}")
endif()
foreach(command IN LISTS commands)
  expect_help(${command})
  listed_names(actions "${help}" actions)
  foreach(action IN LISTS actions)
    expect_help(${command} ${action})
  endforeach()
endforeach()

expect_exit(2 ignored)
expect_exit(2 ignored no-such-command)
expect_exit(2 ignored reg no-such-action)
