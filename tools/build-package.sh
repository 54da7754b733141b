#!/usr/bin/env bash
# Builds the Debian package hidbench_VERSION_ARCH.deb in build-deb/ from the
# same CMake project, installed under /usr with Debian's compiler and linker
# flags (hardening), and prints its path. It builds only what the package
# holds: no tests, benchmarks or developer tools.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-packages.sh package

build_dir=build-deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DHIDBENCH_TESTS=OFF -DHIDBENCH_BENCHMARKS=OFF -DHIDBENCH_DEBIAN_DOCS=ON \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target hidbench_installed_targets
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$(pwd)/$build_dir"/*.deb
