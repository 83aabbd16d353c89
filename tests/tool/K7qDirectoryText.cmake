# SPDX-License-Identifier: MIT
# k7q find and k7q relation on directory text as people type it, run where they would type it:
# "s1" beside "s10", ".", "..", and lists that name one directory twice.
#   cmake -DK7Q=<k7q program> [-DEMULATOR=<runner|args>] -DTREE=<folder to build in> -P K7qDirectoryText.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

file(REMOVE_RECURSE "${TREE}")
foreach(folder IN ITEMS grid/d1 grid/d2 grid/d3 takes/s1 takes/s10 takes/s11)
  foreach(take RANGE 1 4)
    file(WRITE "${TREE}/${folder}/${take}.wav" "k7q")
  endforeach()
endforeach()

# expect_found(COUNT FOLDER DIRECTORY...): k7q find .wav DIRECTORY... run in FOLDER finds COUNT files.
function(expect_found expected folder)
  execute_process(COMMAND ${runner} ${K7Q} find .wav ${ARGN} WORKING_DIRECTORY "${TREE}/${folder}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" lines "${out}")
  list(LENGTH lines found)
  if(NOT code EQUAL 0 OR NOT found EQUAL expected)
    message(FATAL_ERROR "in ${folder}, k7q find .wav ${ARGN}: exit ${code}, ${found} files, expected ${expected}\n${out}${err}")
  endif()
endfunction()

expect_found(4 takes s1)
expect_found(4 takes s10)
expect_found(12 grid .)
expect_found(12 grid ./)
expect_found(12 grid/d1 ..)
expect_found(12 . grid/d1/.. grid/d1)
expect_found(4 . grid/./d1 grid/d1)
expect_found(24 grid/d1 .. ../../takes)

expect_output("1\ta listed directory lies inside it or equals it" relation /srv/media/.. /srv/media)
expect_output("-1\tit lies inside a listed directory" relation s1 .)
expect_output("0\tno relation" relation s1 s10)
