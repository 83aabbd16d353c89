# SPDX-License-Identifier: MIT
# `cpack` makes what a user installs: on Windows one zip of everything `cmake --install` lays
# out; on Linux a Debian package per install component (see cmake/Install.cmake), built from a
# tree configured for /usr (the `deb` preset).
set(CPACK_PACKAGE_NAME k7qcommon)
set(CPACK_PACKAGE_VENDOR "The K7QCommon developers")
set(CPACK_PACKAGE_CONTACT "K7QCommon developers <k7qcommon@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Users get the binaries without their debugging information, which stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development tool)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME K7QCommon-${PROJECT_VERSION}-win64)
  install(FILES LICENSE CHANGELOG.md DESTINATION . COMPONENT runtime)
else()
  include(cmake/DebianPackages.cmake)
endif()

include(CPack)
