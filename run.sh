#!/usr/bin/env bash
# Builds hidbench and hidbench-cli, and starts hidbench.
#
# On a machine without HID devices, where FUSE can be mounted (as root, or as
# a normal user through the setuid fusermount3), the program sees the virtual
# bench instead: the devices of
# tools/virtual_bench/sample-devices.json, served for as long as it runs.
# Where FUSE cannot be mounted it says why and what to do, and the program
# starts without devices. With HIDBENCH_SYSFS set, the program and this
# script look for devices there instead of under /sys.
#
# With no display (neither DISPLAY nor WAYLAND_DISPLAY set) the program runs on
# a virtual X display instead: the script waits for its window, clicks the
# search button, closes the message boxes the search raises, saves a PNG
# screenshot of the window, closes the program and prints where the
# screenshot is.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh run

# A new build leaves out the tests and benchmarks, whose packages ./test.sh
# installs; a build that has them keeps them.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DHIDBENCH_TESTS=OFF -DHIDBENCH_BENCHMARKS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j "$(nproc)" --target hidbench hid hidbench-virtual hidbench-cli \
  hidbench-virtual-display
echo "Built build/bin/hidbench and build/bin/hidbench-cli (the same bench from a terminal:" \
  "build/bin/hidbench-cli --help)"

# Whatever the script starts in the background, it stops on its way out.
background_pids=()
work_dir=""
cleanup() {
  # The last started first: the program before its display and its devices.
  local i
  for ((i = ${#background_pids[@]} - 1; i >= 0; i--)); do
    kill "${background_pids[i]}" 2>/dev/null || true
    wait "${background_pids[i]}" 2>/dev/null || true
  done
  if [[ -n "$work_dir" ]]; then rm -rf "$work_dir"; fi
}
trap cleanup EXIT

hidraw_class=${HIDBENCH_SYSFS:-/sys}/class/hidraw
has_hid_devices() {
  [[ -d $hidraw_class && -n "$(ls -A "$hidraw_class")" ]]
}

fuse_problem=""
if ! has_hid_devices && ! fuse_problem=$(tools/virtual_bench/fuse-access.sh); then
  echo "No HID devices here, and the virtual bench cannot be mounted: $fuse_problem" >&2
  echo "The program starts with no devices to find." >&2
elif ! has_hid_devices; then
  work_dir=$(mktemp -d /tmp/hidbench-run-XXXXXX)
  bench_root=$work_dir/bench
  build/bin/hidbench-virtual tools/virtual_bench/sample-devices.json "$bench_root" \
    >"$work_dir/bench.log" 2>&1 &
  background_pids+=($!)
  # The bench says "ready" once its devices can be opened.
  for _ in $(seq 100); do grep -qx ready "$work_dir/bench.log" && break; sleep 0.1; done
  if grep -qx ready "$work_dir/bench.log"; then
    export HIDBENCH_SYSFS=$bench_root/sys HIDBENCH_DEV=$bench_root/dev
    echo "No HID devices here: using the virtual bench's sample devices under $bench_root"
  else
    echo "No HID devices here, and the virtual bench did not start:" >&2
    cat "$work_dir/bench.log" >&2
    echo "FUSE mounts need root or the setuid fusermount3; in a container, also" \
      "--device /dev/fuse --cap-add SYS_ADMIN. The program starts with no devices to find." >&2
  fi
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  build/bin/hidbench
  exit
fi

screenshot=screenshots/hidbench.png
mkdir -p "$(dirname "$screenshot")"

# A virtual display, big enough for the window at its designed place.
[[ -n "$work_dir" ]] || work_dir=$(mktemp -d /tmp/hidbench-run-XXXXXX)
source tools/virtual_display/virtual-display.sh
start_virtual_display build/bin/hidbench-virtual-display "$work_dir" ||
  { echo "No virtual display could start for the window." >&2; exit 1; }
background_pids+=("$virtual_display_pid")

QT_QPA_PLATFORM=xcb build/bin/hidbench &
program_pid=$!
background_pids+=("$program_pid")

# Wait for the window, then give it a moment to paint.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
sleep 1

# Search: the button "Поиск HID - устройств" (Button2), clicked in its middle
# as the window's layout places it; with no window manager there is no frame.
read -r search_x search_y < <(tools/form_control_centre.py app/tform1.ui Button2)
xdotool mousemove --window "$window" "$search_x" "$search_y" click 1
sleep 1
# Each failure the search meets waits in a modal box titled after the
# program; OK (Return) lets the search go on, until no box is left.
for _ in $(seq 20); do
  box=$(xdotool search --onlyvisible --name '^Hidbench$' | head -n 1 || true)
  [[ -z "$box" ]] && break
  xdotool windowfocus --sync "$box" key Return
  sleep 0.5
done
sleep 0.5
import -window "$window" "$screenshot"

# A termination request closes the window as its close button would.
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
echo "hidbench exited with code $status"
echo "Screenshot of the window after a search: $(pwd)/$screenshot"
