# One warning set for every target of ours, on g++, mingw-w64 and clang alike.
add_library(k7q_warnings INTERFACE)
target_compile_options(k7q_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(K7Q_WARNINGS_AS_ERRORS)
  target_compile_options(k7q_warnings INTERFACE -Werror)
endif()
