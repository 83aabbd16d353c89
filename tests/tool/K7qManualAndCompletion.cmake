# SPDX-License-Identifier: MIT
# What ships beside k7q agrees with its help: the manual page names every command, action and
# option that `--help` lists, and the bash completion offers them. The manual renders without a
# warning on terminals of 60, 72 and 80 columns.
#   cmake -DK7Q=<program> -DMANUAL=<generated k7q.1> -DCOMPLETION=<completion file> -DGROFF=<groff>
#         -P K7qManualAndCompletion.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

# The options under "options:" in a help text ("--" aside).
function(listed_options output_var help)
  string(REGEX MATCH "\noptions:\r?\n(  [^\r\n]*\r?\n)+" list "${help}")
  string(REGEX MATCHALL "  (-[^ ,]+)(, -[^ ]+)? " lines "${list}")
  string(REGEX MATCHALL "-[^ ,]+" options "${lines}")
  list(REMOVE_ITEM options --)
  set(${output_var} ${options} PARENT_SCOPE)
endfunction()

# The manual as it reads, without roff's font changes and escaped hyphens.
file(READ ${MANUAL} manual)
string(REGEX REPLACE "\\\\f[BIRP]" "" manual "${manual}")
string(REPLACE "\\-" "-" manual "${manual}")
string(REGEX MATCH "\n\\.SH OPTIONS\n.*\n\\.SH EXIT" options_section "${manual}")

# completions(OUTPUT_VAR WORDS...): what the completion offers after `k7q WORDS`.
function(completions output_var)
  string(REPLACE ";" "\" \"" words "${ARGN}")
  execute_process(COMMAND bash -c "source '${COMPLETION}'; COMP_WORDS=('${K7Q}' \"${words}\"); \
COMP_CWORD=$((\${#COMP_WORDS[@]} - 1)); _k7q; printf '%s\\n' \"\${COMPREPLY[@]}\""
                  OUTPUT_VARIABLE offered RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the completion failed after 'k7q ${ARGN}'")
  endif()
  string(REGEX MATCHALL "[^\n]+" offered "${offered}")
  set(${output_var} ${offered} PARENT_SCOPE)
endfunction()

function(expect_same what expected got)
  if(NOT "${expected}" STREQUAL "${got}")
    message(FATAL_ERROR "${what}: expected '${expected}', got '${got}'")
  endif()
endfunction()

# Checks the command named by ARGN (its tag line in the manual starts with the name), and its
# actions.
function(check_command)
  string(REPLACE ";" " " name "${ARGN}")
  expect_exit(0 help ${ARGN} --help)
  listed_options(options "${help}")
  listed_names(actions "${help}" actions)
  if(NOT actions)
    string(REGEX MATCH "\n${name} [^\n]*" tag "${manual}")
    string(STRIP "${tag}" tag)
    if(NOT tag)
      message(FATAL_ERROR "the manual has no entry for 'k7q ${name}'")
    endif()
    foreach(option IN LISTS options)
      if(NOT option MATCHES "^(-h|--help|--version)$" AND NOT tag MATCHES "[[|]${option}[]|]")
        message(FATAL_ERROR "the manual's entry '${tag}' lacks ${option}")
      endif()
      if(NOT options_section MATCHES "[ \n]${option}[ ,\n\"]")
        message(FATAL_ERROR "the manual's options lack ${option}")
      endif()
    endforeach()
  endif()
  completions(offered ${ARGN} -)
  expect_same("options offered after 'k7q ${name} -'" "${options}" "${offered}")
  completions(offered ${ARGN} "")
  expect_same("actions offered after 'k7q ${name}'" "${actions}" "${offered}")
  foreach(action IN LISTS actions)
    check_command(${ARGN} ${action})
  endforeach()
endfunction()

expect_exit(0 overview --help)
listed_names(commands "${overview}" commands)
completions(offered "")
expect_same("commands offered after 'k7q'" "${commands}" "${offered}")
foreach(command IN LISTS commands)
  check_command(${command})
endforeach()

# As man renders it (MANWIDTH=N man k7q), with every warning of the formatter on.
foreach(width IN ITEMS 60 72 80)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -rLL=${width}n -z ${MANUAL} RESULT_VARIABLE code ERROR_VARIABLE warnings)
  if(NOT code EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "the manual at ${width} columns: exit ${code}\n${warnings}")
  endif()
endforeach()
