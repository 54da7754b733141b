#!/usr/bin/env bash
# Configures and builds one of the two Windows cross-builds (mingw-w64):
#
#   tools/windows-build.sh 64|32 [TARGET...]
#
# 64: build-windows/ (x86_64), 32: build-windows32/ (i686). Without a target
# it builds everything, tests included. Where ccache is installed the
# compilers run through it, so that a rebuild of unchanged sources is quick.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  64) dir=build-windows toolchain=cmake/toolchains/mingw-w64-x86_64.cmake ;;
  32) dir=build-windows32 toolchain=cmake/toolchains/mingw-w64-i686.cmake ;;
  *)
    echo "usage: $0 64|32 [TARGET...]" >&2
    exit 2
    ;;
esac
shift

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launcher[@]}" >/dev/null
targets=()
[[ $# -eq 0 ]] || targets=(--target "$@")
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
