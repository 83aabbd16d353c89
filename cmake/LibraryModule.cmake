# How the library module is built from k7q_core, and what it exports: the K7Q functions only.
target_link_libraries(k7q_core PUBLIC k7q_framework_headers PRIVATE k7q_internal)
target_include_directories(k7q_core PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/K7QCommon>)
target_compile_definitions(k7q_core PRIVATE K7QCOMMON_BUILDING)
set_target_properties(k7q_core PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

target_link_libraries(K7QCommon PRIVATE k7q_core k7q_internal)
target_link_libraries(K7QCommon INTERFACE k7q_framework_headers)
target_compile_definitions(K7QCommon PRIVATE K7QCOMMON_BUILDING)
set_target_properties(K7QCommon PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

if(WIN32)
  # K7QCommon.dll with its import library libK7QCommon.dll.a; no "lib" prefix on the DLL.
  set_target_properties(K7QCommon PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
  target_link_libraries(K7QCommon PRIVATE advapi32 user32)
  target_link_libraries(k7q_core INTERFACE advapi32 user32)
else()
  set_target_properties(K7QCommon PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Only the K7Q functions leave the module, whatever the standard library's headers mark visible.
  target_link_options(K7QCommon PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/K7QCommon.map -Wl,--no-undefined)
  set_property(TARGET K7QCommon APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/K7QCommon.map)
  target_link_libraries(k7q_core INTERFACE ${CMAKE_DL_LIBS})
endif()
