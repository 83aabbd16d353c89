# SPDX-License-Identifier: MIT
# ctest -S cmake/Memcheck.cmake: every test of the Linux build (build/linux) under valgrind's
# memcheck. Fails on any memory error and on any leak; a suppression may only name the system's
# own code (cmake/valgrind.supp).
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH CTEST_SOURCE_DIRECTORY)
set(CTEST_BINARY_DIRECTORY ${CTEST_SOURCE_DIRECTORY}/build/linux)
set(CTEST_MEMORYCHECK_TYPE Valgrind)
find_program(CTEST_MEMORYCHECK_COMMAND valgrind REQUIRED)
set(CTEST_MEMORYCHECK_COMMAND_OPTIONS
    "--leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect --track-origins=yes --num-callers=30")
set(CTEST_MEMORYCHECK_SUPPRESSIONS_FILE ${CMAKE_CURRENT_LIST_DIR}/valgrind.supp)

# Some tests cannot do their job under valgrind, and run in the plain and the sanitizer suites
# alone: valgrind answers CPUID with a processor of its own, not the one the operating system
# reports; it slows the crash test's writers so much that they are killed before their first
# write; the search of /proc follows every process's root link into the machine's whole file
# system, which valgrind's one-at-a-time threads take an hour to walk; and a child forked while
# other threads of its parent run keeps their memory with no thread left to free it, which valgrind
# counts as lost when the child ends; and valgrind maps address space of its own, which a cap on
# the process's leaves no room for.
set(ENV{GTEST_FILTER} "-LiveProcessor.AgreesWithTheOperatingSystem:StoreCrash.EveryWriteThatReturnedSurvivesKilledWriters:LinuxSystemTrees.ProcAndSysAreSearchedToTheirEnd:StoreFork.*:AddressSpaceLimit.*")

# Reports of an earlier run must not be read as this run's.
file(GLOB stale ${CTEST_BINARY_DIRECTORY}/Testing/Temporary/MemoryChecker.*.log)
if(stale)
  file(REMOVE ${stale})
endif()
ctest_start(Experimental QUIET)
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
ctest_memcheck(BUILD ${CTEST_BINARY_DIRECTORY} PARALLEL_LEVEL ${jobs} RETURN_VALUE failed DEFECT_COUNT defects
               OUTPUT_JUNIT memcheck.xml)
if(failed OR defects)
  file(GLOB reports ${CTEST_BINARY_DIRECTORY}/Testing/Temporary/MemoryChecker.*.log)
  foreach(report IN LISTS reports)
    file(READ ${report} text)
    if(text)
      message("${report}:\n${text}")
    endif()
  endforeach()
  message(FATAL_ERROR "memcheck: ${defects} defect(s), failed: ${failed}")
endif()
message(STATUS "memcheck: no memory errors and no leaks")
