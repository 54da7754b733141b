#!/usr/bin/env bash
# Builds hidbench and starts it.
#
# With no display (neither DISPLAY nor WAYLAND_DISPLAY set) the program runs on
# a virtual X display instead: the script waits for its window, saves a PNG
# screenshot of it, closes the program and prints where the screenshot is.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hidbench

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/hidbench
fi

screenshot=screenshots/hidbench.png
mkdir -p "$(dirname "$screenshot")"

# A virtual display, big enough for the window at its designed place.
display_number=99
while [[ -e /tmp/.X${display_number}-lock ]]; do display_number=$((display_number + 1)); done
export DISPLAY=:${display_number}
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb build/bin/hidbench &
program_pid=$!

# Wait for the window, then give it a moment to paint.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
sleep 1
import -window "$window" "$screenshot"

# A termination request closes the window as its close button would.
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
echo "hidbench exited with code $status"
echo "Screenshot of the window: $(pwd)/$screenshot"
