# What `cmake --install` lays out: the public headers, the module (the .so with its SONAME links,
# or the DLL with its import library), the k7q tool, and the files a consumer's
# find_package(K7QCommon) and pkg-config read.
#
# Every file belongs to one of three components, which the packages follow:
#   runtime      the module a host loads (libk7qcommon1)
#   development  headers, the development link or import library, the CMake and pkg-config
#                files, the HTML reference (libk7qcommon-dev)
#   tool         k7q, its manual page and its bash completion (k7q)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(K7Q_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/K7QCommon)
# The Debian package of each component, which also names its documentation folder.
set(K7Q_PACKAGE_runtime libk7qcommon${PROJECT_VERSION_MAJOR})
set(K7Q_PACKAGE_development libk7qcommon-dev)
set(K7Q_PACKAGE_tool k7q)

# Hosts include <K7QCommon.h>, which finds the framework headers as <K7QFramework/...>.
install(FILES K7QCommon/K7QCommon.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(DIRECTORY framework/include/ framework/${K7Q_PLATFORM}/include/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development FILES_MATCHING PATTERN "*.h")

set_target_properties(k7q_framework_headers PROPERTIES EXPORT_NAME Framework)
install(TARGETS K7QCommon k7q_framework_headers EXPORT K7QCommonTargets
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
  # Installed to a prefix of its own, the tool finds the library beside it; installed where the
  # loader looks anyway (/usr), it needs no search path of its own.
  if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    set_target_properties(k7q PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
endif()
install(TARGETS k7q RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)

if(K7Q_BUILD_DOCS)
  install(DIRECTORY ${K7Q_DOCS_OUTPUT}/html/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${K7Q_PACKAGE_development}/html COMPONENT development)
endif()
