#!/usr/bin/env bash
# Builds the Debian package hidbench_VERSION_ARCH.deb in build-deb/ from the
# same CMake project, installed under /usr with Debian's compiler and linker
# flags (hardening), and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-packages.sh

build_dir=build-deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DHIDBENCH_TESTS=OFF -DHIDBENCH_BENCHMARKS=OFF -DHIDBENCH_DEBIAN_DOCS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$(pwd)/$build_dir"/*.deb
