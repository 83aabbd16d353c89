# SPDX-License-Identifier: MIT
# One warning set for every target of ours, on g++, mingw-w64 and clang alike.
add_library(k7q_warnings INTERFACE)
target_compile_options(k7q_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(K7Q_WARNINGS_AS_ERRORS)
  target_compile_options(k7q_warnings INTERFACE -Werror)
endif()
# g++ 12 at -O3 warns of overlapping copies inside std::basic_string that cannot happen
# (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(k7q_warnings INTERFACE -Wno-restrict)
endif()
