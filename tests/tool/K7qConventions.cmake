# SPDX-License-Identifier: MIT
# k7q as a Unix command: a table of cases, each run on this target where it applies, and a table
# of their results.
#   cmake -DK7Q=<program> [-DEMULATOR=<runner|args>] -DPLATFORM=posix|win32 -DSOURCE_DIR=<tree>
#         -DVERSION_HEADER=<generated K7QCommonVersion.h> -DWORK=<scratch folder> -P K7qConventions.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

# NAME | where it applies (both, posix) | what it shows
set(cases
  "version|both|--version and the header's macros give the version of CMakeLists.txt"
  "end_of_options|both|after -- an argument that begins with - is an operand"
  "unknown_option|both|an unknown option exits 2 with the usage line"
  "missing_argument|both|a missing argument exits 2 with the usage line"
  "full_device|both|output to /dev/full exits 1 with a message"
  "closed_early|both|a reader that closes the pipe early: no message"
  "closed_early_sigpipe_ignored|posix|the same with SIGPIPE ignored: exit 1, no message"
  "missing_directory|both|a missing directory among present ones is named, exit 1, the rest still found"
  "file_as_directory|both|a file given as a directory is named, exit 1"
  "quiet_when_piped|both|find into a pipe, standard error a file: the paths alone, nothing on standard error"
  "unreadable_subdirectory|both|a subdirectory the user may not read is named with the reason, exit 1, the rest found"
  "null_separated|posix|-0 ends each path in NUL, a name holding a newline comes out whole"
  "json|both|--json of split, cpu, relation, reg get and guid parses back as JSON"
  "utf8_to_pipe|both|non-ASCII text reaches a pipe as UTF-8"
  "console|both|non-ASCII text shows in a terminal (on Windows: a console, written as wide text)")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${WORK}/store)
# reg writes to a store of the run's own on Linux (Windows under Wine has the prefix's registry).
set(ENV{K7QCOMMON_REGISTRY} ${WORK}/store/registry.db)

# run(ARGUMENTS...): k7q ARGUMENTS; sets code, out and err.
function(run)
  execute_process(COMMAND ${runner} ${K7Q} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(code "${code}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# check(MESSAGE CONDITION...): unless CONDITION holds, the case fails with MESSAGE (its first
# failure is the one reported).
function(check problem)
  get_property(failed GLOBAL PROPERTY k7q_case_failure SET)
  if(NOT failed AND NOT (${ARGN}))
    set_property(GLOBAL PROPERTY k7q_case_failure "${problem}")
  endif()
endfunction()

# A folder of files with long names, so that the listing is far larger than a pipe holds.
function(make_big_tree folder)
  string(REPEAT "n" 180 long)
  set(names "")
  foreach(i RANGE 1 3000)
    list(APPEND names "${folder}/${long}${i}.dat")
  endforeach()
  file(MAKE_DIRECTORY ${folder})
  file(TOUCH ${names})
endfunction()

function(case_version)
  file(READ ${SOURCE_DIR}/CMakeLists.txt lists)
  string(REGEX MATCH "project\\(K7QCommon VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)" found "${lists}")
  check("CMakeLists.txt declares no version" found)
  set(declared "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
  file(READ ${VERSION_HEADER} header)
  foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "#define K7QCOMMON_VERSION_${part} ([0-9]+)" found "${header}")
    list(APPEND from_macros ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN from_macros "." from_macros)
  string(REGEX MATCH "#define K7QCOMMON_VERSION \"([^\"]*)\"" found "${header}")
  check("header gives ${from_macros} and '${CMAKE_MATCH_1}', CMakeLists.txt ${declared}" from_macros STREQUAL declared AND CMAKE_MATCH_1 STREQUAL declared)
  run(--version)
  check("k7q --version printed '${out}'" code EQUAL 0 AND out MATCHES "^k7q \\(K7QCommon\\) ${declared}\r?\n$")
  set(detail "${declared}" PARENT_SCOPE)
endfunction()

function(case_end_of_options)
  run(split -- -x.avi)
  check("k7q split -- -x.avi: exit ${code}, ${out}${err}" code EQUAL 0 AND out MATCHES "title: +-x\r?\n")
  run(exists -- -no-such-entry)
  check("k7q exists -- -no-such-entry: exit ${code}, ${out}${err}" code EQUAL 1 AND out MATCHES "^no")
endfunction()

function(case_unknown_option)
  foreach(arguments "split;--bogus;x" "find;-0x;.dat;." "reg;get;--null;N;A;B" "--json;cpu")
    run(${arguments})
    check("k7q ${arguments}: exit ${code}, ${err}" code EQUAL 2 AND err MATCHES "unknown option" AND err MATCHES "usage: k7q")
  endforeach()
endfunction()

function(case_missing_argument)
  foreach(arguments "split" "find;.dat" "reg;get;Name" "replace;a;b")
    run(${arguments})
    check("k7q ${arguments}: exit ${code}, ${err}" code EQUAL 2 AND err MATCHES "usage: k7q")
  endforeach()
endfunction()

function(case_full_device)
  execute_process(COMMAND ${runner} ${K7Q} guid OUTPUT_FILE /dev/full RESULT_VARIABLE code ERROR_VARIABLE err)
  check("k7q guid >/dev/full: exit ${code}, '${err}'" code EQUAL 1 AND err MATCHES "k7q: cannot write the output: ")
  string(STRIP "${err}" detail)
  set(detail "${detail}" PARENT_SCOPE)
endfunction()

function(case_closed_early)
  make_big_tree(${WORK}/big)
  execute_process(COMMAND ${runner} ${K7Q} find .dat ${WORK}/big COMMAND head -c 100
                  RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(LENGTH "${out}" length)
  check("head read ${length} bytes" length EQUAL 100)
  check("k7q complained: ${err}" NOT err MATCHES "cannot write")
  list(GET codes 0 code)
  # Linux's default for SIGPIPE ends the program at once; where the write fails instead, exit 1.
  check("exit ${code}" code EQUAL 1 OR code MATCHES "SIGPIPE")
  set(detail "exit: ${code}" PARENT_SCOPE)
endfunction()

function(case_closed_early_sigpipe_ignored)
  make_big_tree(${WORK}/big)
  execute_process(COMMAND sh -c "trap '' PIPE; exec \"$@\"" sh ${K7Q} find .dat ${WORK}/big COMMAND head -c 100
                  RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_VARIABLE err)
  list(GET codes 0 code)
  check("k7q exit ${code}" code EQUAL 1)
  check("k7q complained: ${err}" NOT err MATCHES ".")
endfunction()

function(case_missing_directory)
  file(MAKE_DIRECTORY ${WORK}/one ${WORK}/two)
  file(TOUCH ${WORK}/one/a.dat ${WORK}/two/b.dat)
  run(find .dat ${WORK}/one ${WORK}/missing ${WORK}/two)
  check("exit ${code}" code EQUAL 1)
  check("stderr: ${err}" err MATCHES "k7q find: cannot read directory '[^']*missing': ")
  check("the present directories' files: ${out}" out MATCHES "a\\.dat" AND out MATCHES "b\\.dat")
  check("more than the one message on standard error: ${err}" NOT err MATCHES "files in|\n.*\n")
endfunction()

function(case_quiet_when_piped)
  make_big_tree(${WORK}/big)
  execute_process(COMMAND ${runner} ${K7Q} find .dat ${WORK}/big COMMAND cat
                  RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_FILE ${WORK}/quiet.err)
  file(READ ${WORK}/quiet.err err)
  string(REGEX MATCHALL "[^\r\n]+" lines "${out}")
  list(LENGTH lines count)
  list(FILTER lines EXCLUDE REGEX "^.*[/\\\\]n+[0-9]+\\.dat$")
  string(REPLACE ";" "," codes "${codes}")
  check("k7q find | cat: exit ${codes}, ${count} lines, these not paths: ${lines}"
        codes STREQUAL "0,0" AND count EQUAL 3000 AND NOT lines)
  check("k7q find | cat said on standard error: ${err}" NOT err MATCHES ".")
endfunction()

function(case_file_as_directory)
  file(MAKE_DIRECTORY ${WORK}/one)
  file(TOUCH ${WORK}/one/a.dat)
  run(find .dat ${WORK}/one/a.dat)
  check("exit ${code}, ${err}" code EQUAL 1 AND err MATCHES "cannot read directory '[^']*a\\.dat': ")
endfunction()

function(case_unreadable_subdirectory)
  file(MAKE_DIRECTORY ${WORK}/shut/ok ${WORK}/shut/locked)
  file(TOUCH ${WORK}/shut/ok/a.dat ${WORK}/shut/locked/b.dat ${WORK}/shut/c.dat)
  execute_process(COMMAND chmod 000 ${WORK}/shut/locked)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(command ${runner} ${K7Q})
  if(PLATFORM STREQUAL "posix")
    set(reason "Permission denied")
    # As another user where this one may read everything.
    if(uid EQUAL 0)
      list(PREPEND command setpriv --reuid=nobody --regid=nogroup --clear-groups)
    endif()
  else()
    set(reason "Access denied\\.")
    # Wine does not enforce a directory's access list, but its server opens the files for its
    # programs and is refused where the user is. Root's server passes over permissions: this one
    # runs without that right, in a prefix of its own so that the run's server is not the one used.
    if(uid EQUAL 0)
      list(GET runner 0 wine_run)
      set(prefix ${WORK}/unprivileged-prefix)
      execute_process(COMMAND ${SOURCE_DIR}/scripts/wine-prefix start ${prefix})
      execute_process(COMMAND ${SOURCE_DIR}/scripts/wine-prefix stop ${prefix})
      set(command setpriv --bounding-set=-dac_override,-dac_read_search ${wine_run} ${prefix} ${K7Q})
    endif()
  endif()
  execute_process(COMMAND ${command} find .dat ${WORK}/shut RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(prefix)
    execute_process(COMMAND ${SOURCE_DIR}/scripts/wine-prefix stop ${prefix})
    file(REMOVE_RECURSE ${prefix} ${prefix}.log)
  endif()
  execute_process(COMMAND chmod 755 ${WORK}/shut/locked)
  check("exit ${code}, ${err}" code EQUAL 1)
  check("stderr: ${err}" err MATCHES "k7q find: cannot read directory '[^']*[/\\\\]shut[/\\\\]locked': ${reason}\r?\n")
  check("found: ${out}" out MATCHES "[/\\\\]ok[/\\\\]a\\.dat\r?\n" AND out MATCHES "[/\\\\]shut[/\\\\]c\\.dat\r?\n"
        AND NOT out MATCHES "b\\.dat")
  check("more than the one message on standard error: ${err}" NOT err MATCHES "files in|\n.*\n")
  string(REGEX MATCH "cannot read directory[^\n]*" detail "${err}")
  set(detail "${detail}" PARENT_SCOPE)
endfunction()

function(case_null_separated)
  file(MAKE_DIRECTORY ${WORK}/null)
  file(WRITE "${WORK}/null/two\nlines.dat" "")
  file(WRITE "${WORK}/null/plain.dat" "")
  string(HEX "${WORK}/null/two\nlines.dat" newline)
  string(HEX "${WORK}/null/plain.dat" plain)
  foreach(option -0 --null)
    execute_process(COMMAND ${K7Q} find ${option} .dat ${WORK}/null OUTPUT_FILE ${WORK}/null.out RESULT_VARIABLE code
                    ERROR_VARIABLE count)
    check("exit ${code}" code EQUAL 0)
    file(READ ${WORK}/null.out hex HEX)
    # Each path whole, followed by its NUL, in the order the search found them.
    check("k7q find ${option}: ${hex}" hex STREQUAL "${newline}00${plain}00" OR hex STREQUAL "${plain}00${newline}00")
  endforeach()
endfunction()

# json_get(VARIABLE JSON KEYS...): the value at KEYS, or a failed case.
function(json_get variable json)
  string(JSON value ERROR_VARIABLE json_error GET "${json}" ${ARGN})
  check("'${ARGN}' in ${json}: ${json_error}" json_error STREQUAL "NOTFOUND")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

function(case_json)
  # Quotes, backslashes, a tab and a letter beyond ASCII, all of which JSON escapes or carries.
  run(split --json "c:\\da\"ta\\\tx\\é.avi")
  check("k7q split --json: exit ${code} ${err}" code EQUAL 0)
  json_get(folder "${out}" folder_file_name folder)
  json_get(title "${out}" drive_directory_title_extension title)
  json_get(extension "${out}" folder_title_extension extension)
  set(expected_folder "c:\\da\"ta\\\tx\\")  # compared by name: a value ending in \ would escape the list's ;
  check("split: folder '${folder}', title '${title}', extension '${extension}'"
        folder STREQUAL expected_folder AND title STREQUAL "é" AND extension STREQUAL ".avi")

  run(cpu --json)
  json_get(count "${out}" count)
  json_get(vendor "${out}" vendor)
  string(JSON mmx_type TYPE "${out}" mmx)
  check("cpu: ${out}" count GREATER 0 AND vendor MATCHES "." AND mmx_type STREQUAL "BOOLEAN")

  run(relation --json /data /data/in /elsewhere)
  json_get(relation "${out}" relation)
  json_get(second "${out}" listed 1)
  check("relation: ${out}" relation EQUAL 1 AND second STREQUAL "/elsewhere")

  run(reg set Greeting "say \"hi\"" K7qTool Json)
  check("reg set: exit ${code} ${err}" code EQUAL 0)
  run(reg get --json Greeting K7qTool Json)
  json_get(value "${out}" value)
  json_get(level "${out}" levels 1)
  check("reg get: ${out}" value STREQUAL "say \"hi\"" AND level STREQUAL "Json")

  run(guid --json 1 2 171 0 1 2 3 4 5 6 0xff)
  json_get(guid "${out}" guid)
  check("guid: ${out}" guid STREQUAL "00000001-0002-00ab-0001-0203040506FF")
  run(guid --json)
  json_get(guid "${out}" guid)
  string(REGEX REPLACE "\r?\n$" "" line "${out}")
  check("guid: one object on one line: ${out}" line MATCHES "^{[^\n]*}$" AND guid MATCHES "^[0-9A-Fa-f-]+$")
endfunction()

function(case_utf8_to_pipe)
  run(split "c:\\données\\clip.avi")
  check("k7q split: ${out}${err}" code EQUAL 0 AND out MATCHES "directory: +\\\\données\\\\\r?\n")
endfunction()

function(case_console)
  # script(1) gives the program a terminal of its own; Wine makes a console of it, which shows
  # text in the terminal's UTF-8.
  string(REPLACE ";" " " command "${runner} ${K7Q}")
  execute_process(COMMAND env LANG=C.UTF-8 script -qec "${command} split 'c:\\données\\日本.avi'" /dev/null
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  check("k7q split in a terminal: exit ${code}, ${out}${err}"
        code EQUAL 0 AND out MATCHES "directory: +\\\\données\\\\\r?\n" AND out MATCHES "title: +日本")
endfunction()

set(failures 0)
set(table "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 where)
  list(GET fields 2 what)
  set_property(GLOBAL PROPERTY k7q_case_failure)
  set(detail "")
  if(where STREQUAL "both" OR where STREQUAL PLATFORM)
    cmake_language(CALL case_${name})
    get_property(failure GLOBAL PROPERTY k7q_case_failure)
    if(failure)
      set(result "FAILED: ${failure}")
      math(EXPR failures "${failures} + 1")
    else()
      set(result "passed")
    endif()
  else()
    set(result "does not apply here")
  endif()
  if(detail)
    string(APPEND result " (${detail})")
  endif()
  string(APPEND table "| ${name} | ${what} | ${result} |\n")
endforeach()
message("| case | what it shows | ${PLATFORM} |\n|---|---|---|\n${table}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} k7q cases failed")
endif()
