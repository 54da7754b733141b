#!/usr/bin/env bash
# Builds and runs every test: once as a normal build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer (with clang, which also
# builds the fuzz targets), and once cross-built for Windows, under Wine.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# A stage that cannot run on this machine says why and ends with 77, the code
# CTest counts as skipped; the stages after it still run. Any other code but 0
# fails the run.
stage() {
  local status=0
  "$@" || status=$?
  [[ $status -eq 0 || $status -eq 77 ]] || exit "$status"
}

# ./run.sh may have configured this build without them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHIDBENCH_TESTS=ON -DHIDBENCH_BENCHMARKS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Debian package: built, inspected, installed, started, purged again.
stage tests/packaging/check_installed_package.sh

CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DHIDBENCH_SANITIZE=ON -DHIDBENCH_BENCHMARKS=OFF -DHIDBENCH_KERNEL_CACHE="$PWD/build/kernel-bench" \
  >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

stage tools/test-windows.sh
