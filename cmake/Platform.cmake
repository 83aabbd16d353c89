# SPDX-License-Identifier: MIT
# Which per-target folders the build takes, and the settings every target of ours shares.
# win32 or posix: the per-target type header, the platform layer's implementations. On Linux the
# platform layer adds its Linux-only folder to the portable POSIX one.
if(WIN32)
  set(K7Q_PLATFORM win32)
else()
  set(K7Q_PLATFORM posix)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(K7Q_SYSTEM linux)
  else()
    message(FATAL_ERROR "no platform layer for ${CMAKE_SYSTEM_NAME} yet: add one beside platform/linux")
  endif()
endif()

# Warnings, and on Windows the wide-character API by default. Include folders are not here:
# each floor's target gives its own, so that a floor sees only the ones below it.
add_library(k7q_build_settings INTERFACE)
target_link_libraries(k7q_build_settings INTERFACE k7q_warnings)
if(WIN32)
  target_compile_definitions(k7q_build_settings INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
endif()

# k7q_floor(TARGET): a floor of the library's own, hidden from hosts: nothing of it leaves the
# module unless marked for export.
function(k7q_floor target)
  target_link_libraries(${target} PRIVATE k7q_build_settings)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# k7q_portable_floor(TARGET [EXCLUDE_FROM_ALL]): a floor above the platform, which reaches the
# system only through the platform's services. On Linux the build fails when one of its objects
# calls the system's API itself (cmake/CheckSystemCalls.cmake), in the target TARGET_system_calls;
# EXCLUDE_FROM_ALL leaves that out of the normal build, for a test's probe. Windows gets the same
# sources.
function(k7q_portable_floor target)
  k7q_floor(${target})
  if(WIN32)
    return()
  endif()
  set(all ALL)
  if(ARGV1 STREQUAL "EXCLUDE_FROM_ALL")
    set(all "")
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}-system-calls.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>" -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckSystemCalls.cmake
    DEPENDS $<TARGET_OBJECTS:${target}> ${PROJECT_SOURCE_DIR}/cmake/CheckSystemCalls.cmake
    COMMENT "Checking that ${target} calls the system only through the platform layer" VERBATIM)
  add_custom_target(${target}_system_calls ${all} DEPENDS ${stamp})
  add_dependencies(${target}_system_calls ${target})
endfunction()

if(CMAKE_CROSSCOMPILING AND WIN32)
  # Windows programs run under Wine, in a throwaway prefix of this build's own.
  set(K7Q_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${K7Q_WINEPREFIX})
  # The module and the programs carry their C, C++ and thread runtimes, so neither a host nor
  # Wine needs mingw DLLs (libwinpthread-1.dll among them) beside them.
  add_link_options(-static)
endif()
