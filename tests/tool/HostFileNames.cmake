# SPDX-License-Identifier: MIT
# Names that are not UTF-8, which only Linux has: the example host finds and opens the files
# below a directory named `d\xff` on its command line, k7q finds them and prints their bytes,
# and k7q replace keeps such a byte.
#   cmake -DK7Q=<k7q program> -DHOST=<example host> -DTREE=<folder to build in> -P HostFileNames.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

string(ASCII 255 xff)
string(ASCII 254 xfe)
set(directory "${TREE}/d${xff}")
set(files "${directory}/a.txt" "${directory}/b${xfe}.txt" "${directory}/sub/c.txt")
file(REMOVE_RECURSE "${TREE}")
foreach(path IN LISTS files)
  file(WRITE "${path}" "k7q")
endforeach()

# expect_lines(WHAT OUTPUT LINE...): OUTPUT holds every LINE as a whole line.
function(expect_lines what output)
  foreach(line IN LISTS ARGN)
    string(FIND "\n${output}" "\n${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: no line '${line}' in\n${output}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND ${HOST} "${directory}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the example host on d\\xff: exit ${code}\n${out}${err}")
endif()
set(opened ${files})
list(TRANSFORM opened PREPEND "found and opened:    ")
expect_lines("the example host" "${out}" "directory present:   ${directory}" "text files found:    3" ${opened})

expect_exit(0 out find .txt "${directory}")
expect_lines("k7q find" "${out}" ${files})
expect_output("yes" exists "${directory}")
expect_output("text:      x${xff}b\nreplaced:  1" replace "a${xff}b" a x)
expect_output("text:      a-b\nreplaced:  1" replace "a${xff}b" "${xff}" -)
