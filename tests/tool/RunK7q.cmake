# SPDX-License-Identifier: MIT
# For the k7q test scripts: run the tool as a user does, given -DK7Q=<program> and, for Windows,
# -DEMULATOR=<runner|arguments> (the list separator is "|", which survives the command line).
string(REPLACE "|" ";" runner "${EMULATOR}")

# expect_exit(CODE OUTPUT_VAR ARGUMENTS...): k7q ARGUMENTS exits with CODE; its standard output
# goes to OUTPUT_VAR.
function(expect_exit expected output_var)
  execute_process(COMMAND ${runner} ${K7Q} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "k7q ${ARGN}: exit ${code}, expected ${expected}\n${out}${err}")
  endif()
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

# expect_output(EXPECTED ARGUMENTS...): k7q ARGUMENTS succeeds and prints the line EXPECTED.
function(expect_output expected)
  expect_exit(0 out ${ARGN})
  string(REGEX REPLACE "\r?\n$" "" out "${out}")
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "k7q ${ARGN}: printed '${out}', expected '${expected}'")
  endif()
endfunction()

# The names listed under `heading:` in a help text, up to the blank line that ends the list.
function(listed_names output_var help heading)
  string(REGEX MATCH "\n${heading}:\r?\n(  [^\r\n]*\r?\n)+" list "${help}")
  string(REGEX MATCHALL "\n  [a-z0-9-]+ " names "${list}")
  list(TRANSFORM names STRIP)
  set(${output_var} ${names} PARENT_SCOPE)
endfunction()
