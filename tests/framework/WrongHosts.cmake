# SPDX-License-Identifier: MIT
# A host built at too low a language level or with libstdc++'s old string layout stops at the
# public header's own message, before any other error; built as it should be, it compiles clean.
#   cmake -DCXX=<compiler> -DINCLUDES=<dir|dir|...> -DPROBE=<host source> -P WrongHosts.cmake
string(REPLACE "|" ";" includes "${INCLUDES}")
list(TRANSFORM includes PREPEND "-I")

# expect_first_error(FLAGS EXPECTED): the compiler's first error with FLAGS (a list) is the
# message EXPECTED (a regular expression); an empty EXPECTED means it compiles without a warning.
function(expect_first_error flags expected)
  execute_process(COMMAND ${CXX} ${flags} -Wall -Wextra -Wpedantic -Werror ${includes} -fsyntax-only ${PROBE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "[^\n]*error: [^\n]*" first "${err}")
  if(expected STREQUAL "")
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${flags}: the probe should compile\n${err}")
    endif()
  elseif(code EQUAL 0 OR NOT first MATCHES "#error \"?${expected}")
    message(FATAL_ERROR "${flags}: expected the first error to be '${expected}', got exit ${code}\n${err}")
  else()
    message(STATUS "${flags}: ${first}")
  endif()
endfunction()

set(language "K7QCommon needs C\\+\\+20 or later: build the host with -std=c\\+\\+20")
set(layout "K7QCommon needs libstdc\\+\\+'s C\\+\\+11 string ABI: build the host without -D_GLIBCXX_USE_CXX11_ABI=0")
expect_first_error("-std=c++20" "")
expect_first_error("-std=c++17" "${language}")
expect_first_error("-std=c++14" "${language}")
expect_first_error("-std=c++11" "${language}")
expect_first_error("-std=c++20;-D_GLIBCXX_USE_CXX11_ABI=0" "${layout}")
