# SPDX-License-Identifier: MIT
# k7q reg writes and reads back through the machine-wide store, and reads numbers as a user
# writes them: decimal even with a leading zero, hexadecimal after 0x.
#   cmake -DK7Q=<k7q program> [-DEMULATOR=<runner|args>] -P K7qReg.cmake
include(${CMAKE_CURRENT_LIST_DIR}/RunK7q.cmake)

expect_exit(0 ignored reg set Greeting "hello there" K7qTool Reg)
expect_output("hello there" reg get Greeting K7qTool Reg)

expect_exit(0 ignored reg set-dword Count 010 K7qTool Reg Numbers)
expect_output(10 reg get-dword Count K7qTool Reg Numbers)
expect_exit(0 ignored reg set-dword Count 0xFFFFFFFF K7qTool Reg Numbers)
expect_output(4294967295 reg get-dword Count K7qTool Reg Numbers)

expect_exit(2 ignored reg set-dword Count 0x100000000 K7qTool Reg Numbers)
expect_exit(1 ignored reg get-dword Greeting K7qTool Reg)
