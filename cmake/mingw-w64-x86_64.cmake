# Cross build of the Windows programs from a Debian host with mingw-w64
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread
# and GoogleTest need). The programs and the tests run here under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links the C++ run time and the thread library in, so an
# .exe needs no DLL beside it on the board's machine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test discovery and every test run go through wine (Debian's wine64 puts
# it in /usr/lib/wine). Without it, configure with -DBUILD_TESTING=OFF.
find_program(TALLIX_WINE NAMES wine64 wine PATHS /usr/lib/wine)
# With address space randomization, wine now and then finds the fixed
# place of a process's shared user data taken and ends the process at once
# ("failed to map the shared user data", about once in a few thousand
# starts); setarch -R gives wine and every program it starts the layout it
# expects.
find_program(TALLIX_SETARCH setarch)
if(TALLIX_WINE AND TALLIX_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLIX_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R ${TALLIX_WINE})
elseif(TALLIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLIX_WINE})
endif()
