# SPDX-License-Identifier: MIT
# `cpack` makes the Windows zip: everything `cmake --install` lays out, with the licence, the
# changelog and the HTML reference. The Debian packages are built by debhelper (debian/).
if(NOT WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME k7qcommon)
set(CPACK_PACKAGE_VENDOR "The K7QCommon developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Users get the binaries without their debugging information, which stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development tool)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME K7QCommon-${PROJECT_VERSION}-win64)
install(FILES LICENSE CHANGELOG.md DESTINATION . COMPONENT runtime)

include(CPack)
