#!/usr/bin/env bash
# hidbench.exe end to end under Wine, on the X display and window manager that
# tools/test-windows.sh provides: the window opens where its layout puts it, a
# click on the search finds Wine's HID devices, a click on the grid picks a
# column, "Send 0x55" reports its outcome, and closing the window ends the
# program with exit code 0. The window's texts are read back with Win32
# messages by window_report.exe under the same Wine server; the clicks are X
# input, as a person's are. A screenshot after the search is saved.
#
# The program runs as a downloaded one would, from a folder of its own where
# someone has planted a hid.dll (PLANTED_HID_DLL, which leaves a mark when it
# is loaded): the window binds the system's hid.dll, and the planted one never
# runs.
#
#   hidbench_on_wine.sh HIDBENCH_EXE WINDOW_REPORT_EXE SCREENSHOT.png PLANTED_HID_DLL
#
# Exit code 77 (skipped) without a display or the X tools, except under
# CI=true, where that is a failure.
set -euo pipefail

program=$1
report_tool=$2
screenshot=$3
planted=$4

skip() {
  if [[ "${CI:-}" == "true" ]]; then
    echo "FAILED: $1; the Windows window test must run under CI" >&2
    exit 1
  fi
  echo "SKIPPED: $1" >&2
  exit 77
}
fail() {
  echo "FAILED: $1" >&2
  exit 1
}

[[ -n "${DISPLAY:-}" ]] || skip "no X display (tools/test-windows.sh starts one)"
for tool in xdotool xwininfo import; do
  command -v "$tool" >/dev/null || skip "no $tool"
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-exe-XXXXXX")
cp "$program" "$folder/hidbench.exe"
cp "$planted" "$folder/hid.dll"
mark=$folder/hid.dll-loaded
(cd "$folder" && exec wine ./hidbench.exe) &
program_pid=$!
cleanup() {
  kill "$program_pid" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

# --- what the window shows, through window_report.exe ---
report_lines=()
read_report() {
  mapfile -t report_lines < <(timeout 60 wine "$report_tool" Form1 2>/dev/null | tr -d '\r')
}
child_pattern='^child ([^ ]+) ([01]) (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+) (.*)$'
# The text of the n-th static text (1: status line, 3: current-device line).
static_text() {
  local wanted=$1 seen=0 line
  for line in "${report_lines[@]}"; do
    [[ "$line" =~ $child_pattern ]] || continue
    [[ "${BASH_REMATCH[1],,}" == "static" ]] || continue
    seen=$((seen + 1))
    if ((seen == wanted)); then
      printf '%s' "${BASH_REMATCH[7]}"
      return
    fi
  done
}
# "LEFT TOP WIDTH HEIGHT" of the button with that caption, or of the grid.
button_rect() {
  local line
  for line in "${report_lines[@]}"; do
    if [[ "$line" =~ $child_pattern && "${BASH_REMATCH[1],,}" == "button" &&
      "${BASH_REMATCH[7]}" == "$1" ]]; then
      echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[5]} ${BASH_REMATCH[6]}"
      return
    fi
  done
}
grid_rect() {
  local line
  for line in "${report_lines[@]}"; do
    if [[ "$line" =~ $child_pattern && "${BASH_REMATCH[1],,}" != "button" &&
      "${BASH_REMATCH[1],,}" != "static" ]]; then
      echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[5]} ${BASH_REMATCH[6]}"
      return
    fi
  done
}
# The grid's text: its current cell's.
grid_text() {
  local line
  for line in "${report_lines[@]}"; do
    if [[ "$line" =~ $child_pattern && "${BASH_REMATCH[1],,}" != "button" &&
      "${BASH_REMATCH[1],,}" != "static" ]]; then
      printf '%s' "${BASH_REMATCH[7]}"
      return
    fi
  done
}
# Waits until the n-th static text reads the text (a search takes a while).
expect_static_text() {
  local wanted=$1 text=$2
  for _ in $(seq 60); do
    read_report
    [[ "$(static_text "$wanted")" == "$text" ]] && return
    sleep 0.5
  done
  fail "static text $wanted reads '$(static_text "$wanted")', not '$text'"
}

# --- X input ---
click_at() {
  xdotool mousemove --sync "$1" "$2" click 1
}
click_button() {
  local rect
  rect=$(button_rect "$1")
  [[ -n "$rect" ]] || fail "no button '$1'"
  read -r left top width height <<<"$rect"
  click_at $((left + width / 2)) $((top + height / 2))
}

# The window as X sees it: the frame the window manager holds it in (the
# top-level window under the root).
window=$(timeout 60 xdotool search --sync --name '^Form1$' | head -n1) ||
  fail "no window \"Form1\" appeared"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
frame=$window
while :; do
  parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ {print $4}')
  [[ "$parent" == "$root" ]] && break
  frame=$parent
done
geometry=$(xwininfo -id "$frame" | awk '
  /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
  /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
[[ "$geometry" == "70 141 930 765" ]] || fail "the window's frame is at $geometry"

read_report
[[ "${report_lines[0]:-}" == "window 70 141 930 765" ]] ||
  fail "Windows places the window at '${report_lines[0]:-}'"
[[ "$(static_text 1)" == " hid dll loaded OK " ]] || fail "status line '$(static_text 1)'"
[[ ! -e "$mark" ]] || fail "hidbench.exe loaded the hid.dll beside it"

xdotool windowactivate --sync "$window"
click_button "Поиск HID - устройств"
# Wine's devices answer with the class driver's 32 input buffers.
expect_static_text 1 "32"
expect_static_text 3 "Работаем с устройством №  0"
mkdir -p "$(dirname "$screenshot")"
import -window "$frame" "$screenshot"

# Column 2's first device row: its left part shows beside the wide column 1.
read -r left top _ _ <<<"$(grid_rect)"
click_at $((left + 860)) $((top + 40))
expect_static_text 3 "Работаем с устройством № 2"
# The column is filled: the device's path, and one row down Wine's vendor.
[[ "$(grid_text)" == *[![:space:]]* ]] || fail "column 2 has no path"
xdotool key --clearmodifiers Down
read_report
[[ "$(grid_text)" == "33886" ]] || fail "column 2's vendor reads '$(grid_text)'"
# Wine's devices take no feature reports.
click_button "Send 0x55"
expect_static_text 1 " ЗАПРОС НЕ ПРОШЕЛ !!! "

# Closed as a person closes it: Alt+F4 on the active window.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after its window closed"
status=0
wait "$program_pid" || status=$?
[[ $status -eq 0 ]] || fail "exit code $status"
[[ ! -e "$mark" ]] || fail "hidbench.exe loaded the hid.dll beside it"
echo "hidbench.exe: opened, searched, selected, sent and closed with exit code 0"
