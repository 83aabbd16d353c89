# SPDX-License-Identifier: MIT
# The Debian packages: libk7qcommon1 (runtime), libk7qcommon-dev (development) and k7q (tool),
# each with the copyright file and both changelogs in its /usr/share/doc folder.
set(K7Q_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages' version")
set(K7Q_DEBIAN_VERSION ${PROJECT_VERSION}-${K7Q_DEBIAN_REVISION})

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${K7Q_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE k7qcommon)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each takes over its share of the one package that 1.0.0 first shipped as.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS k7qcommon)
set(CPACK_DEBIAN_PACKAGE_REPLACES k7qcommon)
# What the binaries link (libsqlite3 for the settings store, the C++ runtime), as
# dpkg-shlibdeps finds it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library is not installed while the packages are made: this lets dpkg-shlibdeps find it
# for k7q, whose dependency on it is written out below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# Debian's finishing touches on the staged files: stripped notes, compressed manual pages.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake)

# Descriptions: a summary line, then paragraphs of lines that fit 80 columns.
set(K7Q_ABOUT
    "K7QCommon is a small C++20 library of helpers behind one header: path
splitting, directory relations, recursive collection of the files with one
extension, a presence check, the system error report, machine-wide settings,
processor information, GUID text and character replacement. Its text is
UTF-16, as on Windows, so that one host source builds for Linux and Windows.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${K7Q_PACKAGE_runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "C++ helpers for paths, settings and processor facts - library
${K7Q_ABOUT}

This package holds the shared library. Its machine-wide settings live in an
SQLite database, /var/lib/k7qcommon/registry.db unless the environment
variable K7QCOMMON_REGISTRY names another file. The package creates that
folder, keeps it when removed and deletes it when purged.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${K7Q_PACKAGE_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${K7Q_PACKAGE_runtime} (= ${K7Q_DEBIAN_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "C++ helpers for paths, settings and processor facts - development files
${K7Q_ABOUT}

This package holds what building a program against the library needs: the
headers, the development link, the CMake package for find_package(K7QCommon),
the pkg-config file, and the HTML reference of every function.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${K7Q_PACKAGE_tool})
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${K7Q_PACKAGE_runtime} (>= ${K7Q_DEBIAN_VERSION})")
set(CPACK_DEBIAN_TOOL_DESCRIPTION
    "command-line front end of the K7QCommon helpers
${K7Q_ABOUT}

This package holds k7q, which calls the library from a terminal with one
subcommand per family of functions: split a path, place a directory among
others, find files, test for an entry, read, write, list and delete settings,
show the processor's facts, write a GUID and replace characters.")

# The runtime package's control files: its maintainer scripts (the store's folder), its
# ldconfig trigger, its shlibs and its symbols file, which let later packages depend on any
# release with this SONAME from this version on (CPack's own shlibs would name the Debian
# revision too). dpkg-gensymbols checks the symbols against the built library: any symbol
# gained or lost fails the build until packaging/debian/symbols says so.
set(K7Q_DEBIAN_FILES ${PROJECT_BINARY_DIR}/debian)
configure_file(packaging/debian/shlibs.in ${K7Q_DEBIAN_FILES}/control/shlibs @ONLY)
set(K7Q_DEBIAN_SYMBOLS ${K7Q_DEBIAN_FILES}/control/symbols)
add_custom_command(OUTPUT ${K7Q_DEBIAN_SYMBOLS}
                   COMMAND dpkg-gensymbols -p${K7Q_PACKAGE_runtime} -v${PROJECT_VERSION} -e$<TARGET_FILE:K7QCommon>
                           -I${PROJECT_SOURCE_DIR}/packaging/debian/symbols -O${K7Q_DEBIAN_SYMBOLS} -c4
                   DEPENDS K7QCommon packaging/debian/symbols
                   COMMENT "The library's symbols, checked"
                   VERBATIM)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm
    ${PROJECT_SOURCE_DIR}/packaging/debian/triggers ${K7Q_DEBIAN_FILES}/control/shlibs ${K7Q_DEBIAN_SYMBOLS})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The files Debian wants in every package's documentation folder.
configure_file(packaging/debian/changelog.in ${K7Q_DEBIAN_FILES}/changelog.Debian @ONLY)
set(K7Q_DEBIAN_DOCS ${K7Q_DEBIAN_FILES}/changelog.Debian.gz ${K7Q_DEBIAN_FILES}/changelog.gz)
add_custom_command(OUTPUT ${K7Q_DEBIAN_DOCS}
                   COMMAND gzip -9n -c changelog.Debian > changelog.Debian.gz
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > changelog.gz
                   DEPENDS ${K7Q_DEBIAN_FILES}/changelog.Debian CHANGELOG.md
                   WORKING_DIRECTORY ${K7Q_DEBIAN_FILES}
                   COMMENT "The packages' changelogs")
add_custom_target(debian_files ALL DEPENDS ${K7Q_DEBIAN_DOCS} ${K7Q_DEBIAN_SYMBOLS})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  install(FILES packaging/debian/copyright ${K7Q_DEBIAN_DOCS}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${K7Q_PACKAGE_${component}} COMPONENT ${component})
endforeach()
if(K7Q_BUILD_DOCS)
  # Registers the HTML reference with doc-base, for the documentation browsers.
  configure_file(packaging/debian/doc-base.in ${K7Q_DEBIAN_FILES}/${K7Q_PACKAGE_development} @ONLY)
  install(FILES ${K7Q_DEBIAN_FILES}/${K7Q_PACKAGE_development} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base
          COMPONENT development)
endif()
