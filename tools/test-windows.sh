#!/usr/bin/env bash
# Cross-builds the Windows configurations with mingw-w64, 64-bit
# (build-windows/) and 32-bit (build-windows32/), runs the tests of both under
# Wine, in a fresh Wine prefix in a temporary folder that is removed
# afterwards, and makes the release archives (tools/make-windows-archives.sh),
# each of which is then unpacked into another fresh prefix and run from there.
# Where Wine cannot start, it says so and skips the runs, with exit code 77
# (skipped, as CTest counts it; ./test.sh then goes on), except under CI=true,
# where that is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# The 32-bit build's tests run under the 32-bit Wine.
tools/ensure-packages.sh test --wine32

jobs=$(nproc)
started=$SECONDS

tools/windows-build.sh 64
tools/windows-build.sh 32
tools/make-windows-archives.sh build-dist

prefix=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX")
archive_prefix=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX")
log=$(mktemp "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX.log")
archive_log=$(mktemp "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX.log")
display_dir=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-wine-XXXXXX")
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: a new prefix would otherwise offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Windows need a display: a private X server with a window manager (openbox),
# so that no window of the tests reaches the desktop this runs on. Without
# Xvfb the window tests skip (under CI=true they fail).
unset DISPLAY WAYLAND_DISPLAY
virtual_display_pid="" openbox_pid=""

stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$archive_prefix wineserver -k >/dev/null 2>&1 || true
  [[ -z "$openbox_pid" ]] || kill "$openbox_pid" 2>/dev/null || true
  [[ -z "$virtual_display_pid" ]] || kill "$virtual_display_pid" 2>/dev/null || true
  rm -rf "$prefix" "$archive_prefix" "$log" "$archive_log" "$display_dir"
}
trap stop_wine EXIT

# The display is the one the other tests use (tools/virtual_display), built
# natively beside them in build/.
source tools/virtual_display/virtual-display.sh
start_display() {
  command -v Xvfb >/dev/null && command -v openbox >/dev/null || return 0
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target hidbench-virtual-display >/dev/null
  start_virtual_display build/bin/hidbench-virtual-display "$display_dir" 2>>"$log" ||
    { echo "Xvfb did not start" >&2; return 0; }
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
  exit 77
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

# Runs one build's tests. Now and then under Wine a test program fails to
# start at all: it ends at once, without output (WINEDEBUG=-all keeps Wine's
# own errors quiet). The failed tests run once more, one at a time, with
# Wine's errors shown; one that fails again fails the run.
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" </dev/null && return
  echo "Running the failed Windows tests of $1 once more:" >&2
  WINEDEBUG=err+all ctest --test-dir "$1" --rerun-failed --output-on-failure </dev/null
}
# The 32-bit programs run under the 32-bit Wine, which needs a kernel that
# runs 32-bit x86 programs; without one they are built and archived but not
# run, and the script says so (a kernel without IA32 emulation is a property of
# the machine, not a fault of the build).
# The archives' prefix boots while the tests run. It needs no display (only
# the command-line program runs there), and so shows nothing on the tests'.
(
  unset DISPLAY
  export WINEPREFIX=$archive_prefix
  timeout 600 wineboot -i && timeout 120 wineserver -w
) >"$archive_log" 2>&1 </dev/null &
archive_boot_pid=$!

failed=()
runs_32_bit=true
if ! tools/runs-32-bit-x86.sh; then
  runs_32_bit=false
  echo "This kernel runs no 32-bit x86 programs (no IA32 emulation): the 32-bit Windows tests" \
    "are built in build-windows32/, not run." >&2
fi
tests_started=$SECONDS
run_tests build-windows || failed+=("64-bit tests")
if [[ $runs_32_bit == true ]]; then
  run_tests build-windows32 || failed+=("32-bit tests")
fi
tests_took=$((SECONDS - tests_started))

# The archives as a user gets them: their checksums, then each unpacked into
# a prefix that nothing else has run in, and its command-line program's list
# of Wine's devices.
check_archive() {
  local archive=$1 name folder output status=0
  name=$(basename "$archive" .zip)
  (cd "$archive_prefix/drive_c" && cmake -E tar xf "$archive")
  folder=$archive_prefix/drive_c/$name
  local listed
  listed=$(cd "$folder" && find . -type f | sort | tr '\n' ' ')
  [[ "$listed" == "./LICENSE ./README.txt ./hidbench-cli.exe ./hidbench.exe ./usb.ids " ]] ||
    { echo "FAILED: $name holds $listed" >&2; return 1; }
  # Its README points to nothing the archive does not hold (once: a manual page).
  ! grep -q 'docs/\|man -l' "$folder/README.txt" ||
    { echo "FAILED: $name: README.txt points to files that are not in the archive" >&2; return 1; }
  output=$(cd "$folder" && env -u DISPLAY WINEPREFIX="$archive_prefix" timeout 120 \
    wine ./hidbench-cli.exe list --json 2>&1 </dev/null) || status=$?
  if [[ $status -ne 0 || "$output" != *'"The Wine Project"'* ]]; then
    echo "FAILED: $name: hidbench-cli.exe list --json exited with $status:" >&2
    printf '%s\n' "$output" >&2
    return 1
  fi
  # The version in the archive's name is the program's.
  local version=${name#hidbench-}
  version=${version%-win*}
  output=$(cd "$folder" && env -u DISPLAY WINEPREFIX="$archive_prefix" timeout 120 \
    wine ./hidbench-cli.exe --version 2>/dev/null </dev/null | tr -d '\r')
  [[ "$output" == "hidbench-cli $version" ]] ||
    { echo "FAILED: $name: hidbench-cli.exe --version says '$output'" >&2; return 1; }
  echo "$name: unpacked into a fresh prefix, hidbench-cli.exe lists Wine's devices"
}
archives_started=$SECONDS
if wait "$archive_boot_pid"; then
  (cd build-dist && sha256sum --quiet -c SHA256SUMS) || failed+=("SHA256SUMS")
  archives=("$PWD"/build-dist/hidbench-*-win64.zip)
  [[ $runs_32_bit == false ]] || archives+=("$PWD"/build-dist/hidbench-*-win32.zip)
  for archive in "${archives[@]}"; do
    check_archive "$archive" || failed+=("$(basename "$archive")")
  done
else
  sed 's/^/  /' "$archive_log" >&2
  failed+=("the archives' prefix did not start")
fi
archives_took=$((SECONDS - archives_started))

echo "Windows stage: $((SECONDS - started)) s (tests under Wine $tests_took s," \
  "archives' check $archives_took s)"
if [[ ${#failed[@]} -gt 0 ]]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
