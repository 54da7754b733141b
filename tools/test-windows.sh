#!/usr/bin/env bash
# Cross-builds the Windows configuration (build-windows/) with mingw-w64 and
# runs its tests under Wine, in a fresh Wine prefix in a temporary folder that
# is removed afterwards. Where Wine cannot start, it says so and skips the run,
# except under CI=true, where that is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-windows -j "$jobs"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX")
log=$(mktemp "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX.log")
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: a new prefix would otherwise offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The tests are console programs: no display, and no window from Wine.
unset DISPLAY WAYLAND_DISPLAY

stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix" "$log"
}
trap stop_wine EXIT

cannot_start() {
  echo "Wine cannot start here ($1); see its output:" >&2
  sed 's/^/  /' "$log" >&2
  if [[ "${CI:-}" == "true" ]]; then
    echo "FAILED: the Windows tests must run under CI." >&2
    exit 1
  fi
  echo "SKIPPED: the Windows tests (built in build-windows/, not run)." >&2
  exit 0
}

# Wine's own services hold on to whatever output they inherit: they get the
# log file, never a pipe.
command -v wine >/dev/null || cannot_start "no wine program"
timeout 600 wineboot -i >"$log" 2>&1 || cannot_start "wineboot failed"
timeout 120 wineserver -w >>"$log" 2>&1 || cannot_start "the prefix did not settle"
# One server for the whole run, so that each test program starts quickly.
wineserver -p >>"$log" 2>&1 || cannot_start "no wine server"
[[ "$(timeout 120 wine cmd /c echo ready 2>>"$log" </dev/null | tr -d '\r')" == "ready" ]] \
  || cannot_start "no program runs"

ctest --test-dir build-windows --output-on-failure -j "$jobs" </dev/null
