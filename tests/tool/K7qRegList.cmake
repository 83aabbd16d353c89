# SPDX-License-Identifier: MIT
# k7q reg list and reg delete on what the fixture program stores below SOFTWARE\Zelmora\K7qList:
# the listing in full, its JSON parsed back, and values deleted by names given as typed.
#   cmake -DK7Q=<k7q program> -DFIXTURE=<fixture program> [-DEMULATOR=<runner|args>] -P K7qRegList.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

execute_process(COMMAND ${runner} ${FIXTURE} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the fixture could not store its values")
endif()

# expect_listing(EXPECTED ARGUMENTS...): k7q ARGUMENTS prints the lines EXPECTED, in which <T>
# stands for a tab and <V> and <K> for the longest value and key names.
string(REPEAT v 16383 longest_value)
string(REPEAT k 255 longest_key)
function(expect_listing expected)
  string(REPLACE "<T>" "\t" expected "${expected}")
  string(REPLACE "<V>" "${longest_value}" expected "${expected}")
  string(REPLACE "<K>" "${longest_key}" expected "${expected}")
  expect_exit(0 out ${ARGN})
  string(REPLACE "\r\n" "\n" out "${out}")
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "k7q ${ARGN} printed\n${out}\nexpected\n${expected}")
  endif()
endfunction()

# Keys and values in the registry's order; text escaped, data that does not fit its type (an
# unterminated text, a short number) and other types by their number and bytes.
expect_listing([==[SOFTWARE\\Zelmora\\K7qList
SOFTWARE\\Zelmora\\K7qList\\Names
SOFTWARE\\Zelmora\\K7qList\\Names<T>\x01\x1f\x7f\x85\x9f<T>REG_SZ<T>\x01\x1f\x7f\x85\x9f
SOFTWARE\\Zelmora\\K7qList\\Names<T>back\\slash<T>REG_SZ<T>C:\\dir\\
SOFTWARE\\Zelmora\\K7qList\\Names<T>new\nline<T>REG_SZ<T>one\ntwo\r\n
SOFTWARE\\Zelmora\\K7qList\\Names<T>quote"<T>REG_SZ<T>"quoted"
SOFTWARE\\Zelmora\\K7qList\\Names<T>tab\there<T>REG_SZ<T>a\tb
SOFTWARE\\Zelmora\\K7qList\\Names<T><V><T>REG_SZ<T>longest
SOFTWARE\\Zelmora\\K7qList\\Names<T>with space<T>REG_SZ<T>two words
SOFTWARE\\Zelmora\\K7qList\\Names<T>é あ 😀<T>REG_SZ<T>é あ 😀
SOFTWARE\\Zelmora\\K7qList\\Names<T>\u2028\u2029<T>REG_SZ<T>\u2028\u2029
SOFTWARE\\Zelmora\\K7qList\\Names\\key\twith\ttabs
SOFTWARE\\Zelmora\\K7qList\\Names\\key with space
SOFTWARE\\Zelmora\\K7qList\\Names\\key/slash
SOFTWARE\\Zelmora\\K7qList\\Names\\<K>
SOFTWARE\\Zelmora\\K7qList\\Surrogates
SOFTWARE\\Zelmora\\K7qList\\Surrogates<T>high\ud800<T>REG_SZ<T>low\udfff
SOFTWARE\\Zelmora\\K7qList\\Types
SOFTWARE\\Zelmora\\K7qList\\Types<T><T>REG_SZ<T>default
SOFTWARE\\Zelmora\\K7qList\\Types<T>binary<T>3<T>00ff10
SOFTWARE\\Zelmora\\K7qList\\Types<T>empty<T>3<T>
SOFTWARE\\Zelmora\\K7qList\\Types<T>empty text<T>2<T>
SOFTWARE\\Zelmora\\K7qList\\Types<T>expand<T>REG_EXPAND_SZ<T>%TEMP%\\k7q
SOFTWARE\\Zelmora\\K7qList\\Types<T>inner nul<T>REG_SZ<T>a\x00b
SOFTWARE\\Zelmora\\K7qList\\Types<T>multi<T>7<T>61000000620000000000
SOFTWARE\\Zelmora\\K7qList\\Types<T>number<T>REG_DWORD<T>4294967295
SOFTWARE\\Zelmora\\K7qList\\Types<T>odd bytes<T>1<T>610000
SOFTWARE\\Zelmora\\K7qList\\Types<T>qword<T>11<T>0102030405060780
SOFTWARE\\Zelmora\\K7qList\\Types<T>short number<T>4<T>0102
SOFTWARE\\Zelmora\\K7qList\\Types<T>text<T>REG_SZ<T>hello there
SOFTWARE\\Zelmora\\K7qList\\Types<T>unterminated<T>1<T>6100
]==] reg list K7qList)

# The JSON parsed back gives the names and data as stored: compared field by field with JSON
# written here. (A surrogate without its partner is valid in the tool's JSON but not for CMake's
# parser, so the Surrogates key is left out.)
function(expect_values levels expected)
  string(REPLACE "<V>" "${longest_value}" expected "${expected}")
  expect_exit(0 json reg list --json ${levels})
  string(JSON path GET "${json}" keys 0 path)
  string(JSON count LENGTH "${json}" keys 0 values)
  string(JSON expected_count LENGTH "${expected}")
  if(NOT count EQUAL expected_count)
    message(FATAL_ERROR "list --json ${levels}: ${count} values in ${path}, expected ${expected_count}")
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    foreach(field IN ITEMS name type data)
      string(JSON got GET "${json}" keys 0 values ${index} ${field})
      string(JSON want GET "${expected}" ${index} ${field})
      if(NOT got STREQUAL want)
        message(FATAL_ERROR "list --json ${levels}: value ${index}'s ${field} is '${got}', expected '${want}'")
      endif()
    endforeach()
  endforeach()
endfunction()

expect_values("K7qList;Names" [==[[
  {"name": "\u0001\u001f\u007f\u0085\u009f", "type": "REG_SZ", "data": "\u0001\u001f\u007f\u0085\u009f"},
  {"name": "back\\slash", "type": "REG_SZ", "data": "C:\\dir\\"},
  {"name": "new\nline", "type": "REG_SZ", "data": "one\ntwo\r\n"},
  {"name": "quote\"", "type": "REG_SZ", "data": "\"quoted\""},
  {"name": "tab\there", "type": "REG_SZ", "data": "a\tb"},
  {"name": "<V>", "type": "REG_SZ", "data": "longest"},
  {"name": "with space", "type": "REG_SZ", "data": "two words"},
  {"name": "\u00e9 \u3042 \ud83d\ude00", "type": "REG_SZ", "data": "\u00e9 \u3042 \ud83d\ude00"},
  {"name": "\u2028\u2029", "type": "REG_SZ", "data": "\u2028\u2029"}]]==])
expect_values("K7qList;Types" [==[[
  {"name": "", "type": "REG_SZ", "data": "default"},
  {"name": "binary", "type": 3, "data": "00ff10"},
  {"name": "empty", "type": 3, "data": ""},
  {"name": "empty text", "type": 2, "data": ""},
  {"name": "expand", "type": "REG_EXPAND_SZ", "data": "%TEMP%\\k7q"},
  {"name": "inner nul", "type": "REG_SZ", "data": "a\u0000b"},
  {"name": "multi", "type": 7, "data": "61000000620000000000"},
  {"name": "number", "type": "REG_DWORD", "data": 4294967295},
  {"name": "odd bytes", "type": 1, "data": "610000"},
  {"name": "qword", "type": 11, "data": "0102030405060780"},
  {"name": "short number", "type": 4, "data": "0102"},
  {"name": "text", "type": "REG_SZ", "data": "hello there"},
  {"name": "unterminated", "type": 1, "data": "6100"}]]==])
expect_exit(0 json reg list --json K7qList Names)
string(JSON subkey GET "${json}" keys 1 path)
if(NOT subkey STREQUAL "SOFTWARE\\Zelmora\\K7qList\\Names\\key\twith\ttabs")
  message(FATAL_ERROR "list --json K7qList Names: the first subkey is '${subkey}'")
endif()

# delete takes a name in any case, control characters and all, and then finds it gone.
expect_exit(0 ignored reg delete "WITH SPACE" K7qList Names)
expect_exit(1 ignored reg delete "with space" K7qList Names)
expect_exit(0 ignored reg delete "tab\tHERE" K7qList Names)
expect_exit(0 ignored reg delete "new\nline" K7qList Names)
expect_exit(0 ignored reg delete "${longest_value}" K7qList Names)
string(JSON controls GET [==[["\u0001\u001f\u007f\u0085\u009f"]]==] 0)
expect_exit(0 ignored reg delete "${controls}" K7qList Names)
expect_listing([==[SOFTWARE\\Zelmora\\K7qList\\Names
SOFTWARE\\Zelmora\\K7qList\\Names<T>back\\slash<T>REG_SZ<T>C:\\dir\\
SOFTWARE\\Zelmora\\K7qList\\Names<T>quote"<T>REG_SZ<T>"quoted"
SOFTWARE\\Zelmora\\K7qList\\Names<T>é あ 😀<T>REG_SZ<T>é あ 😀
SOFTWARE\\Zelmora\\K7qList\\Names<T>\u2028\u2029<T>REG_SZ<T>\u2028\u2029
SOFTWARE\\Zelmora\\K7qList\\Names\\key\twith\ttabs
SOFTWARE\\Zelmora\\K7qList\\Names\\key with space
SOFTWARE\\Zelmora\\K7qList\\Names\\key/slash
SOFTWARE\\Zelmora\\K7qList\\Names\\<K>
]==] reg list K7qList Names)

# Exit 1 for what is not there, 2 for wrong usage.
expect_exit(1 ignored reg delete absent K7qList Names)
expect_exit(1 ignored reg delete text K7qList Absent)
expect_exit(2 ignored reg delete text K7qList)
expect_exit(2 ignored reg delete text K7qList Types a b)
expect_exit(1 ignored reg list K7qList Absent)
expect_exit(2 ignored reg list a b c d)
