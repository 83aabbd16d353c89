# `cpack` makes the package a user installs: a Debian package on Linux, a zip on Windows. Both
# hold what `cmake --install` lays out.
set(CPACK_PACKAGE_NAME k7qcommon)
set(CPACK_PACKAGE_VENDOR "K7QCommon developers")
set(CPACK_PACKAGE_CONTACT "K7QCommon developers <k7qcommon@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Path, settings-store, processor and text helpers behind one C++ header, with the k7q tool")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Users get the binaries without their debugging information, which stays in the build tree.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME K7QCommon-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  # The package depends on what its binaries link (libsqlite3 for the settings store, the C++
  # runtime), as dpkg-shlibdeps finds it, and declares its own library for packages built on it.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()

include(CPack)
