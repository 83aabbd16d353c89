# SPDX-License-Identifier: MIT
# Fails unless the library module exports exactly the functions listed in EXPECTED: every
# export decorated, and the demangled set equal to the list.
#   cmake -DMODULE=<module> -DEXPECTED=<list> -DPLATFORM=posix|win32 -DNM=<nm> -DOBJDUMP=<objdump>
#         -DCXXFILT=<c++filt> -P CheckExports.cmake
cmake_minimum_required(VERSION 3.25)

# Defines k7q_list_exports(MODULE OUT) and K7Q_EXPORT_TYPES (placeholder=type pairs).
include(${CMAKE_CURRENT_LIST_DIR}/../platform/${PLATFORM}/ListExports.cmake)

k7q_list_exports("${MODULE}" decorated)
set(undecorated ${decorated})
list(FILTER undecorated EXCLUDE REGEX "^_Z")
if(undecorated)
  message(FATAL_ERROR "exports without a decorated C++ name: ${undecorated}")
endif()

set(actual "")
if(decorated)
  execute_process(COMMAND ${CXXFILT} ${decorated} OUTPUT_VARIABLE demangled COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${demangled}" demangled)
  string(REPLACE "\n" ";" actual "${demangled}")
endif()

file(STRINGS "${EXPECTED}" expected REGEX "^[^#]")
set(placeholder_types ${K7Q_EXPORT_TYPES})
foreach(pair IN LISTS placeholder_types)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${pair}")
  # Whole words only: DWORD is also part of function names.
  list(TRANSFORM expected REPLACE "(^|[^A-Za-z0-9_])${CMAKE_MATCH_1}([^A-Za-z0-9_]|$)" "\\1${CMAKE_MATCH_2}\\2")
endforeach()

set(unexpected ${actual})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
list(LENGTH actual actual_count)
list(LENGTH expected expected_count)
if(unexpected OR missing OR NOT actual_count EQUAL expected_count)
  list(JOIN unexpected "\n  " unexpected_lines)
  list(JOIN missing "\n  " missing_lines)
  message(FATAL_ERROR "exports of ${MODULE} differ from ${EXPECTED}\n"
                      "exported but not listed:\n  ${unexpected_lines}\nlisted but not exported:\n  ${missing_lines}\n"
                      "(${actual_count} exported, ${expected_count} listed)")
endif()
message(STATUS "${actual_count} exports, as listed")
