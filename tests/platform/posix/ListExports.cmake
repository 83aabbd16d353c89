# SPDX-License-Identifier: MIT
# The shared object's exports: every defined symbol of its dynamic symbol table.
set(K7Q_EXPORT_TYPES "WCHAR=char16_t" "DWORD=unsigned int")

function(k7q_list_exports module out)
  execute_process(COMMAND ${NM} -D --defined-only --format=posix "${module}"
                  OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
  list(TRANSFORM lines REPLACE " .*$" "")  # "name type value size": keep the name
  set(${out} ${lines} PARENT_SCOPE)
endfunction()
