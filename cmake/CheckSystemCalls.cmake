# SPDX-License-Identifier: MIT
# Run as a script (cmake -P) on a portable floor's objects: fails when any of them calls the
# system's own API, which the floors above the platform reach only through platform/include.
# -DNM=nm -DOBJECTS=a.o|b.o|lib.a (separated by |) -DSTAMP=file written when all is well.
#
# A call shows as an undefined C symbol in the object, whatever header declared it; calls that
# the C and C++ standard libraries make inline (memcpy, pthread_mutex_lock behind std::mutex)
# are not the system's API and are let through. The names are the POSIX and Linux calls a port
# would tempt one to use, with glibc's large-file (64) and checked (__*_chk, __*_2) forms.
set(system_calls
  open openat creat close read write pread pwrite readv writev lseek fsync fdatasync ftruncate truncate
  unlink unlinkat rename renameat renameat2 mkdir mkdirat rmdir stat fstat lstat fstatat statx access
  faccessat chmod fchmod chown fchown readlink readlinkat symlink link linkat realpath getcwd chdir fchdir
  opendir fdopendir readdir closedir scandir getdents64 dup dup2 dup3 pipe pipe2 fcntl ioctl flock lockf
  mmap munmap mprotect msync poll select epoll_wait getpid getppid gettid getuid geteuid getgid getegid
  fork vfork execv execve execvp execl waitpid kill sysconf uname isatty syscall dlopen dlsym dlclose
  dladdr dl_iterate_phdr socket connect)
list(JOIN system_calls "|" alternatives)
set(system_call_pattern "^_*(${alternatives})(64)?(_2|_chk)?$")

string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -A -P -u ${objects} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list the symbols of ${OBJECTS}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(calls "")
foreach(line IN LISTS lines)
  # "object: symbol U", or "archive[member]: symbol U"
  if(line MATCHES "^(.*): ([^ @]+)[^ ]* U")
    set(object "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    if(symbol MATCHES "${system_call_pattern}")
      # The object as its source is spelled: paths/CanOpenFile.cpp.o
      string(REGEX REPLACE ".*/CMakeFiles/[^/]+\\.dir/(\\./)?" "" object "${object}")
      string(APPEND calls "\n  ${object} calls ${symbol}")
    endif()
  endif()
endforeach()
if(calls)
  message(FATAL_ERROR "a portable floor calls the system directly; call a platform service "
                      "(platform/include/platform/) instead:${calls}")
endif()
file(TOUCH "${STAMP}")
