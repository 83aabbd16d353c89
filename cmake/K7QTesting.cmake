# SPDX-License-Identifier: MIT
# GoogleTest for the target, and k7q_add_test(): one ctest entry per test program.
if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as sources; build them with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

if(K7Q_WINEPREFIX)
  # Every Windows test runs in one fresh prefix, made once before the first of them.
  add_test(NAME wine_prefix_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix start ${K7Q_WINEPREFIX})
  add_test(NAME wine_prefix_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix stop ${K7Q_WINEPREFIX})
  set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# k7q_test_runs_on_target(TEST): the test runs a program of the target, under Wine for Windows.
function(k7q_test_runs_on_target test)
  set_tests_properties(${test} PROPERTIES TIMEOUT 600)
  if(K7Q_WINEPREFIX)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endfunction()

# k7q_tool_check(NAME REGEX ARGUMENTS...): k7q ARGUMENTS prints what REGEX matches.
function(k7q_tool_check name regex)
  add_test(NAME ${name} COMMAND k7q ${ARGN})
  k7q_test_runs_on_target(${name})
  set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${regex}")
endfunction()

# k7q_add_test(NAME SOURCES...): a test program on the library's objects, so that it reaches the
# internal seams as well as the exported functions.
function(k7q_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE k7q_core k7q_platform_internals k7q_build_settings k7q_test_support
                                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE K7QCOMMON_STATIC)
  add_test(NAME ${name} COMMAND ${name})
  k7q_test_runs_on_target(${name})
endfunction()
