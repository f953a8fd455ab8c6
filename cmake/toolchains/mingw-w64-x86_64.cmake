# SPDX-License-Identifier: MIT

# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain (package
# g++-mingw-w64-x86-64). Programs and tests run under Wine (package wine64)
# through the crosscompiling emulator, so a test run exercises the Windows
# platform layer: file sharing, binary streams, standard error, exit status.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread and friends, which GoogleTest uses.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static: the C and C++ runtimes and winpthreads are linked in, so the
# .exe files need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Every test and every test discovery goes through this script; it finds
# wine64 when it runs, and fails with a message naming the package when
# there is none, so a missing Wine fails the tests instead of skipping them.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
