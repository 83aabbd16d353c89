# The k7q tool's contract with scripts: `--help` for the tool and for every subcommand it lists
# (exit 0, usage on standard output), and exit 2 for a missing or unknown command.
#   cmake -DK7Q=<k7q program> [-DEMULATOR=<runner|args>] -P K7qUsage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

expect_exit(0 overview --help)
string(REGEX MATCHALL "\n  [a-z0-9-]+ " listed "${overview}")
if(NOT listed)
  message(FATAL_ERROR "k7q --help lists no commands:\n${overview}")
endif()
foreach(entry IN LISTS listed)
  string(STRIP "${entry}" name)
  expect_exit(0 help ${name} --help)
  if(NOT help MATCHES "^usage: k7q ${name}")
    message(FATAL_ERROR "k7q ${name} --help does not begin with its usage:\n${help}")
  endif()
endforeach()

expect_exit(2 ignored)
expect_exit(2 ignored no-such-command)
