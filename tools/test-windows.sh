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
# Windows need a display: a private X server with a window manager (openbox),
# so that no window of the tests reaches the desktop this runs on. Without
# Xvfb the window tests skip (under CI=true they fail).
unset DISPLAY WAYLAND_DISPLAY
xvfb_pid="" openbox_pid=""

stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  [[ -z "$openbox_pid" ]] || kill "$openbox_pid" 2>/dev/null || true
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$prefix" "$log"
}
trap stop_wine EXIT

start_display() {
  command -v Xvfb >/dev/null && command -v openbox >/dev/null || return 0
  local number_file="$prefix.display"
  # Xvfb picks a free display number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >>"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$number_file" ]] && break; sleep 0.1; done
  [[ -s "$number_file" ]] || { echo "Xvfb did not start" >&2; return 0; }
  export DISPLAY=":$(head -n1 "$number_file")"
  rm -f "$number_file"
  openbox >>"$log" 2>&1 &
  openbox_pid=$!
  # Up once it announces itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}
start_display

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
# Windows draws its windows' frames itself, and so does Wine here: the frame
# on the X screen is then the Windows frame, where the window placed it,
# rather than the window manager's own.
timeout 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f \
  >>"$log" 2>&1 </dev/null || cannot_start "the registry cannot be written"
# Wine's own fonts (fonts-wine: Marlett for the caption's buttons and the
# scroll bars' arrows, Tahoma, ...), which Debian's Wine 8 does not find in its
# data folder by itself (the folder's path has ".." in it): named as a font
# path of the prefix.
timeout 120 wine reg add 'HKCU\Software\Wine\Fonts' /v Path /t REG_SZ /d 'Z:\usr\share\wine\fonts' /f \
  >>"$log" 2>&1 </dev/null || cannot_start "the registry cannot be written"
[[ "$(timeout 120 wine cmd /c echo ready 2>>"$log" </dev/null | tr -d '\r')" == "ready" ]] \
  || cannot_start "no program runs"

if ! ctest --test-dir build-windows --output-on-failure -j "$jobs" </dev/null; then
  # Now and then under Wine a test program fails to start at all: it ends at
  # once, without output (WINEDEBUG=-all keeps Wine's own errors quiet). The
  # failed tests run once more, one at a time, with Wine's errors shown; one
  # that fails again fails the run.
  echo "Running the failed Windows tests once more:" >&2
  WINEDEBUG=err+all ctest --test-dir build-windows --rerun-failed --output-on-failure </dev/null
fi
