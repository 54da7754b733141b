# Cross-builds hidbench for 32-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-i686-posix):
#
#   cmake -S . -B build-windows32 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
#
# Its tests run under a 32-bit Wine (wine32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
