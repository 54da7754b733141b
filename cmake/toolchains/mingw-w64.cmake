# What the Windows cross-builds share (mingw-w64-x86_64.cmake and
# mingw-w64-i686.cmake set the processor and the compilers' triple first). The
# programs it builds run on Windows, or here under Wine, which CTest uses to
# run the tests of the build.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: its C++ runtime has std::thread and std::mutex, which
# GoogleTest uses.
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Headers and libraries come from the Windows sysroot only; build tools from
# this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: the compiler's C++, GCC and thread runtimes are
# linked in, so an .exe needs no DLL beside it but the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Tests (and anything else CMake runs from this build) run under Wine.
find_program(HIDBENCH_WINE NAMES wine wine64)
if(HIDBENCH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HIDBENCH_WINE})
endif()
