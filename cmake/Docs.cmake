# SPDX-License-Identifier: MIT
# `docs`: the HTML reference of the public header, by Doxygen, where any warning fails the
# build. With K7Q_BUILD_DOCS it is built with everything and installed with the headers.
option(K7Q_BUILD_DOCS "Build the HTML reference with the default target and install it" OFF)

if(K7Q_BUILD_DOCS)
  find_package(Doxygen REQUIRED)
else()
  find_package(Doxygen QUIET)
endif()

if(DOXYGEN_FOUND)
  # The header hosts include and the types of its signatures; the Linux type header stands for
  # both targets, whose names and layouts agree.
  set(K7Q_DOCS_HEADERS ${PROJECT_SOURCE_DIR}/include/K7QCommon.h ${PROJECT_BINARY_DIR}/include/K7QCommonVersion.h
                       ${PROJECT_SOURCE_DIR}/include/K7QFramework/CString.h
                       ${PROJECT_SOURCE_DIR}/include/K7QFramework/FileName.h
                       ${PROJECT_SOURCE_DIR}/include/K7QFramework/Utf8.h
                       ${PROJECT_SOURCE_DIR}/include/posix/K7QFramework/PlatformTypes.h)
  list(JOIN K7Q_DOCS_HEADERS " " K7Q_DOCS_INPUT)
  string(APPEND K7Q_DOCS_INPUT " ${PROJECT_SOURCE_DIR}/docs/mainpage.md")
  set(K7Q_DOCS_STRIP "${PROJECT_SOURCE_DIR}/include/posix ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include")
  set(K7Q_DOCS_OUTPUT "${PROJECT_BINARY_DIR}/docs")
  configure_file(docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  set(K7Q_DOCS_STAMP ${K7Q_DOCS_OUTPUT}/html/index.html)
  add_custom_command(OUTPUT ${K7Q_DOCS_STAMP}
                     COMMAND ${CMAKE_COMMAND} -E rm -rf ${K7Q_DOCS_OUTPUT}/html
                     COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
                     DEPENDS ${PROJECT_BINARY_DIR}/Doxyfile ${K7Q_DOCS_HEADERS} docs/mainpage.md
                     WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                     COMMENT "The HTML reference"
                     VERBATIM)
  if(K7Q_BUILD_DOCS)
    add_custom_target(docs ALL DEPENDS ${K7Q_DOCS_STAMP})
  else()
    add_custom_target(docs DEPENDS ${K7Q_DOCS_STAMP})
  endif()
endif()
