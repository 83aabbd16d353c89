# SPDX-License-Identifier: MIT
# What `cmake --install` lays out: the public headers, the module (the .so with its SONAME links,
# or the DLL with its import library), and the files a consumer's find_package(K7QCommon) and
# pkg-config read. The k7q tool installs its own (tools/k7q).
#
# Every file belongs to one of three components, which the Debian packages (debian/*.install)
# follow:
#   runtime      the module a host loads (libk7qcommon1)
#   development  headers, the development link or import library, the CMake and pkg-config
#                files, the HTML reference (libk7qcommon-dev)
#   tool         k7q, its manual page and its bash completion (k7q)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(K7Q_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/K7QCommon)

# Hosts include <K7QCommon.h>, which finds the framework headers as <K7QFramework/...>.
install(FILES include/K7QCommon.h ${PROJECT_BINARY_DIR}/include/K7QCommonVersion.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development)
install(DIRECTORY include/K7QFramework include/${K7Q_PLATFORM}/K7QFramework
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development FILES_MATCHING PATTERN "*.h")

set_target_properties(k7q_headers PROPERTIES EXPORT_NAME Headers)
install(TARGETS K7QCommon k7q_headers EXPORT K7QCommonTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(EXPORT K7QCommonTargets NAMESPACE K7QCommon:: DESTINATION ${K7Q_INSTALL_CMAKEDIR} COMPONENT development)

configure_package_config_file(cmake/K7QCommonConfig.cmake.in ${PROJECT_BINARY_DIR}/K7QCommonConfig.cmake
                              INSTALL_DESTINATION ${K7Q_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/K7QCommonConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/K7QCommonConfig.cmake ${PROJECT_BINARY_DIR}/K7QCommonConfigVersion.cmake
        DESTINATION ${K7Q_INSTALL_CMAKEDIR} COMPONENT development)

if(NOT WIN32)
  # The .pc file finds its prefix from where it lies, so the tree may be installed anywhere.
  file(RELATIVE_PATH K7Q_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" K7Q_PC_TO_PREFIX "${K7Q_PC_TO_PREFIX}")
  configure_file(cmake/K7QCommon.pc.in ${PROJECT_BINARY_DIR}/K7QCommon.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/K7QCommon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endif()

if(K7Q_BUILD_DOCS)
  install(DIRECTORY ${K7Q_DOCS_OUTPUT}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html COMPONENT development)
endif()
