# Which platform folder each layer builds from, and the settings every internal target shares.
if(WIN32)
  set(K7Q_PLATFORM win32)
else()
  set(K7Q_PLATFORM posix)
endif()

# Internal code names its headers by their path from the source root ("platform/Registry.h").
add_library(k7q_internal INTERFACE)
target_include_directories(k7q_internal INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/${K7Q_PLATFORM}/include)
target_link_libraries(k7q_internal INTERFACE k7q_warnings)
if(WIN32)
  target_compile_definitions(k7q_internal INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
endif()

if(CMAKE_CROSSCOMPILING AND WIN32)
  # Windows programs run under Wine, in a throwaway prefix of this build's own.
  set(K7Q_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${K7Q_WINEPREFIX})
  # The module and the programs carry their C, C++ and thread runtimes, so neither a host nor
  # Wine needs mingw DLLs (libwinpthread-1.dll among them) beside them.
  add_link_options(-static)
endif()
