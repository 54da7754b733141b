#!/usr/bin/env bash
# Builds hidbench and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hidbench
exec build/bin/hidbench
