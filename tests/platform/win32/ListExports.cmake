# SPDX-License-Identifier: MIT
# The DLL's exports: the names of its export table.
set(K7Q_EXPORT_TYPES "WCHAR=wchar_t" "DWORD=unsigned long")

function(k7q_list_exports module out)
  execute_process(COMMAND ${OBJDUMP} -p "${module}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${headers}")
  # The name table: the lines "\t[   0] name" below "[Ordinal/Name Pointer] Table".
  set(names "")
  set(in_table FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(in_table TRUE)
    elseif(in_table AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(in_table)
      break()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
