# SPDX-License-Identifier: MIT
# Run by cpack on the files it has staged for the Debian packages, before it packs them, as
# Debian's own packaging tools would: binaries lose the sections that only tell how they were
# built, and manual pages are compressed (gzip -9n: no name or time stamp, so the bytes repeat).
file(GLOB_RECURSE K7Q_STAGED LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS K7Q_STAGED)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${file}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(file MATCHES "/share/man/man[^/]*/[^/]+$" AND NOT file MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9n -f "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
