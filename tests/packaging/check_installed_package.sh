#!/usr/bin/env bash
# Builds the Debian package, inspects it, installs it on this machine, replays
# a recording with the installed virtual bench and records it back with the
# installed hidbench-cli, starts the installed program from its desktop
# entry's Exec line on a virtual X display against the virtual bench,
# searches, sends one feature report and saves a screenshot; grants a device with hidbench-cli allow (and the
# station mode), uses it, revokes it; then purges the package and checks that
# nothing of it is left, neither the rules allow wrote nor the group. Whatever happens in between, the package is purged on the way out,
# so that no run leaves the machine changed.
#
# Installing needs root: run as root or as a user with passwordless sudo. The
# program itself always runs as the calling user, never through sudo.
# Where the check cannot run it says why and ends with exit code 77 (skipped,
# as CTest counts it; ./test.sh then goes on), except under CI=true, where
# that is a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."

skip() {
  if [[ "${CI:-}" == "true" ]]; then
    echo "package check: FAILED, cannot run under CI: $*" >&2
    exit 1
  fi
  echo "package check: SKIPPED: $*"
  exit 77
}
fail() {
  echo "package check: FAILED: $*" >&2
  exit 1
}

command -v dpkg >/dev/null || skip "not a Debian system (no dpkg)"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo -n true 2>/dev/null || skip "installing a package needs root: run as root or with passwordless sudo"
  sudo="sudo -n"
fi
# Output is captured before it is searched: grep -q stops reading at the
# first match, and under pipefail the writer's SIGPIPE would fail the check.
if [[ "$(dpkg-query -W -f='${Status}' hidbench 2>/dev/null || true)" == *" installed" ]]; then
  skip "hidbench is already installed here, and this check would purge it"
fi
if getent group hidbench >/dev/null; then
  skip "the group hidbench exists already, and this check would delete it"
fi
for rule in /etc/udev/rules.d/70-hidbench-*.rules; do
  [[ -e "$rule" ]] && skip "$rule exists already, and purging the package would remove it"
done

build_started=$(mktemp /tmp/hidbench-package-build-XXXXXX)
deb=$(tools/build-package.sh | tail -n 1)
# The program whose window the installed one must look like comes from the
# normal build, and so does the virtual display (no part of the package).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target hidbench hidbench-virtual-display >/dev/null
echo "package check: $deb"

work_dir=$(mktemp -d /tmp/hidbench-package-XXXXXX)
mv "$build_started" "$work_dir/build-started"
background_pids=()
installed=0
cleanup() {
  local status=$? i
  for ((i = ${#background_pids[@]} - 1; i >= 0; i--)); do
    kill "${background_pids[i]}" 2>/dev/null || true
    wait "${background_pids[i]}" 2>/dev/null || true
  done
  if [[ $installed -eq 1 ]]; then
    $sudo dpkg --purge hidbench >/dev/null || status=1
  fi
  rm -rf "$work_dir"
  exit $status
}
trap cleanup EXIT

# --- What the package holds ---------------------------------------------
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work_dir/contents"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for path in /usr/bin/hidbench \
  "/usr/lib/$multiarch/hidbench/libhid.so" \
  "/usr/lib/$multiarch/hidbench/libhidbench_kernel_state.so" \
  /usr/bin/hidbench-cli \
  /usr/bin/hidbench-virtual \
  "/usr/lib/$multiarch/hidbench/hidbench-hid-class" \
  /usr/share/applications/io.github.hidbench.hidbench.desktop \
  /usr/share/metainfo/io.github.hidbench.hidbench.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/io.github.hidbench.hidbench.svg \
  /usr/share/icons/hicolor/256x256/apps/io.github.hidbench.hidbench.png \
  /usr/share/icons/hicolor/16x16/apps/io.github.hidbench.hidbench.png \
  /usr/share/man/man1/hidbench.1.gz \
  /usr/share/man/man1/hidbench-cli.1.gz \
  /usr/share/man/man1/hidbench-virtual.1.gz \
  /usr/share/doc/hidbench/copyright; do
  grep -qx "$path" "$work_dir/contents" || fail "the package lacks $path"
done
# The package build builds what the package holds and nothing else: every
# program or shared object it made this time is in the package (a build that
# found everything up to date made none).
while read -r built; do
  grep -q "/${built##*/}\$" "$work_dir/contents" ||
    fail "the package build built $built, which the package does not hold"
done < <(find build-deb/bin build-deb/lib -type f -newer "$work_dir/build-started" 2>/dev/null)
# Nothing of ours in the public library directories.
if grep -E "^/usr/lib/($multiarch/)?[^/]+\.so" "$work_dir/contents"; then
  fail "the package puts shared objects where every program's loader looks"
fi
# The kernel bench's uhid server stays out: it needs root, and the kernel's
# own drivers take what it replays as real input (a keyboard's recording types).
grep -qx "/usr/bin/hidbench-uhid" "$work_dir/contents" && fail "the package ships hidbench-uhid"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "Depends was not computed from the binaries"
# The window's layout is measured with the look-alikes of its Windows fonts
# (platform/widgets/qt/qt_application_backend.cpp); without them its labels
# are clipped, so the package must bring the packages they come from.
depend_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
# A normal user's virtual bench mounts through fuse3's setuid fusermount3.
grep -qx fuse3 <<<"$depend_names" || fail "Depends lacks fuse3, which hidbench-virtual mounts with ($depends)"
for family in "Liberation Sans" "Manrope"; do
  font_file=$(fc-match -f '%{file}' "$family:style=Regular")
  font_package=$(dpkg-query -S "$font_file" | cut -d: -f1)
  grep -qx "$font_package" <<<"$depend_names" ||
    fail "Depends lacks $font_package, which brings the window's font $family ($depends)"
done

dpkg-deb -x "$deb" "$work_dir/tree"
# Installing grants nothing: no rule of the package gives any node an owner,
# a group, a mode, a seat's tag or an ACL (allow writes those, per device).
if [[ -d "$work_dir/tree/usr/lib/udev" || -d "$work_dir/tree/lib/udev" ]] &&
  grep -rnE '(OWNER|GROUP|MODE)=|uaccess|setfacl' "$work_dir/tree/usr/lib/udev" "$work_dir/tree/lib/udev" 2>/dev/null; then
  fail "the package has a udev rule that grants access by itself"
fi
desktop-file-validate "$work_dir/tree/usr/share/applications/io.github.hidbench.hidbench.desktop"
appstreamcli validate --no-net "$work_dir/tree/usr/share/metainfo/io.github.hidbench.hidbench.metainfo.xml"
lintian_status=0
lintian --fail-on error "$deb" >"$work_dir/lintian.log" 2>&1 || lintian_status=$?
grep -v "^running with root privileges" "$work_dir/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors"
for program in hidbench hidbench-cli hidbench-virtual; do
  if [[ "$(file "$work_dir/tree/usr/bin/$program")" == *"not stripped"* ]]; then
    fail "/usr/bin/$program is not stripped"
  fi
done
# Nothing of the package runs with its owner's rights: no setuid or setgid file.
setid=$(find "$work_dir/tree" -type f -perm /6000)
[[ -z "$setid" ]] || fail "the package has setuid or setgid files: $setid"

# --- Installed --------------------------------------------------------------
installed=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "$deb" >/dev/null
getent group hidbench >/dev/null && fail "installing created the group hidbench"
libraries=$(ldd /usr/bin/hidbench)
grep -q "=> .*/lib/$multiarch/hidbench/libhidbench_kernel_state.so" <<<"$libraries" ||
  fail "the installed program does not find its private library"
dpkg-query -L hidbench | sort >"$work_dir/installed-files"

# The program as a launcher starts it: the desktop entry's Exec line, run as
# the calling user.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/io.github.hidbench.hidbench.desktop)
[[ "$(command -v "${exec_line%% *}")" == /usr/bin/hidbench ]] ||
  fail "the desktop entry's Exec line does not start /usr/bin/hidbench"

# Starts the installed virtual bench on the devices file $1 at the root $2, as
# the calling user, and waits until it serves.
start_installed_bench() {
  local log=$2.log
  /usr/bin/hidbench-virtual "$1" "$2" >"$log" 2>&1 &
  background_pids+=($!)
  for _ in $(seq 100); do grep -qx ready "$log" && break; sleep 0.1; done
  if ! grep -qx ready "$log"; then
    skip "the virtual bench cannot run here (FUSE): $(cat "$log")"
  fi
}

# Record here, replay there, with the package alone: the installed bench
# replays a recording, and the installed hidbench-cli records it back with
# the same input reports, byte for byte and in order.
recording=tools/virtual_bench/sample-recording.hid
replay_root=$work_dir/replay
start_installed_bench "$recording" "$replay_root"
report_count=$(grep -c '^E:' "$recording")
HIDBENCH_SYSFS=$replay_root/sys HIDBENCH_DEV=$replay_root/dev timeout 60 \
  /usr/bin/hidbench-cli record --device 0 --count "$report_count" -o "$work_dir/replayed.json" \
  2>"$work_dir/record.log" || fail "the installed hidbench-cli could not record the replay: $(cat "$work_dir/record.log")"
recorded=$(python3 -c 'import json,sys
for report in json.load(open(sys.argv[1]))["devices"][0]["inputReports"]: print(report["bytes"].lower())' \
  "$work_dir/replayed.json")
sent=$(sed -n 's/^E: [0-9.]* [0-9]* //p' "$recording" | tr 'A-F' 'a-f')
[[ "$recorded" == "$sent" ]] ||
  fail "the replayed reports came back as"$'\n'"$recorded"$'\n'"not as recorded:"$'\n'"$sent"

bench_root=$work_dir/bench
# Two USB devices of the sample bench that answer everything: a search meets no failure.
python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))[:2]))' \
  tools/virtual_bench/sample-devices.json >"$work_dir/devices.json"
start_installed_bench "$work_dir/devices.json" "$bench_root"

source tools/virtual_display/virtual-display.sh
start_virtual_display build/bin/hidbench-virtual-display "$work_dir" ||
  fail "no virtual display could start"
background_pids+=("$virtual_display_pid")
# Where the buttons are clicked: their middles, as the window's layout places them.
read -r search_x search_y < <(tools/form_control_centre.py app/tform1.ui Button2)
read -r send_55_x send_55_y < <(tools/form_control_centre.py app/tform1.ui Button3)

# Starts a program against the bench, searches, sends 0x55 to device 0 and
# saves a screenshot of its window to $1; sets program_pid and window.
search_send_screenshot() {
  local screenshot=$1
  shift
  HIDBENCH_SYSFS=$bench_root/sys HIDBENCH_DEV=$bench_root/dev QT_QPA_PLATFORM=xcb \
    "$@" >"$work_dir/program.log" 2>&1 &
  program_pid=$!
  background_pids+=("$program_pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
  sleep 1
  # Search ("Поиск HID - устройств"): on these devices no box may appear.
  xdotool mousemove --window "$window" "$search_x" "$search_y" click 1
  sleep 2
  if xdotool search --onlyvisible --name '^Hidbench$' >/dev/null; then
    fail "the search on $* showed a message box"
  fi
  # Send 0x55 to device 0, the keyboard.
  local reports_before received
  reports_before=$(wc -l <"$bench_root/feature-reports.log")
  xdotool mousemove --window "$window" "$send_55_x" "$send_55_y" click 1
  sleep 1
  received=$(tail -n +$((reports_before + 1)) "$bench_root/feature-reports.log")
  grep -q "^hidraw0 00 55 00 00 54 55 56 57" <<<"$received" ||
    fail "the feature report of $* did not reach the device"
  import -window "$window" "$screenshot"
}

mkdir -p screenshots
# shellcheck disable=SC2086 # the Exec line is split into words as a launcher splits it
search_send_screenshot screenshots/hidbench-installed.png $exec_line
# Docks tie the window to its launcher by the window's class.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
startup_wm_class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/io.github.hidbench.hidbench.desktop)
[[ -n "$wm_class" && "$wm_class" == "$startup_wm_class" ]] ||
  fail "the window's class '$wm_class' is not the desktop entry's StartupWMClass '$startup_wm_class'"
kill -TERM "$program_pid"
wait "$program_pid" || fail "the installed program did not end with exit code 0"
echo "package check: screenshot of the installed program: $(pwd)/screenshots/hidbench-installed.png"

# The installed window draws its texts as the build tree's does: the same
# fonts, nothing clipped.
search_send_screenshot "$work_dir/build-tree.png" build/bin/hidbench
kill -TERM "$program_pid"
wait "$program_pid" || true
different=$(compare -metric AE screenshots/hidbench-installed.png "$work_dir/build-tree.png" null: 2>&1) ||
  true
[[ "$different" == 0 ]] ||
  fail "the installed window differs from the build tree's in $different pixels (screenshots/hidbench-installed.png)"

# --- allow, use, revoke (as the calling user: the root step goes through sudo)
export HIDBENCH_SYSFS=$bench_root/sys HIDBENCH_DEV=$bench_root/dev
rules=/etc/udev/rules.d
vendor_rule=$rules/70-hidbench-allow-usb-16c0-05df.rules
keyboard_rule=$rules/70-hidbench-allow-usb-046d-c31c.rules
/usr/bin/hidbench-cli allow --device 0 >"$work_dir/allow.log" 2>&1 &&
  fail "allow granted the keyboard without --allow-sensitive"
[[ -e $keyboard_rule ]] && fail "a refused allow wrote $keyboard_rule"
/usr/bin/hidbench-cli allow --device 1 >"$work_dir/allow.log" 2>&1 ||
  fail "allow failed: $(cat "$work_dir/allow.log")"
grep -q "hidbench-hid-class %S%p" "$vendor_rule" || fail "allow did not write $vendor_rule"
/usr/bin/hidbench-cli send 55 --device 1 >/dev/null || fail "the granted device did not take a report"
/usr/bin/hidbench-cli revoke --device 16c0:05df >/dev/null || fail "revoke failed"
[[ -e $vendor_rule ]] && fail "revoke left $vendor_rule"
# What is still granted at purge goes with the package: a device's rule, the
# station rule and the system group the station mode created.
/usr/bin/hidbench-cli allow --device 1 >/dev/null || fail "allow failed the second time"
/usr/bin/hidbench-cli allow --station >"$work_dir/station.log" 2>&1 ||
  fail "allow --station failed: $(cat "$work_dir/station.log")"
gid=$(getent group hidbench | cut -d: -f3)
[[ -n "$gid" && "$gid" -lt 1000 ]] || fail "the station mode did not create a system group hidbench"
[[ -e $rules/70-hidbench-station.rules ]] || fail "allow --station wrote no rule"
unset HIDBENCH_SYSFS HIDBENCH_DEV

# --- Purged -------------------------------------------------------------------
installed=0
$sudo dpkg --purge hidbench >/dev/null
left=()
while read -r path; do
  [[ -e "$path" && ! -d "$path" ]] && left+=("$path")
done <"$work_dir/installed-files"
[[ ${#left[@]} -eq 0 ]] || fail "purging left files behind: ${left[*]}"
[[ -d "/usr/lib/$multiarch/hidbench" ]] && fail "purging left /usr/lib/$multiarch/hidbench"
getent group hidbench >/dev/null && fail "purging left the group hidbench"
for left_rule in "$rules"/70-hidbench-*.rules; do
  [[ -e "$left_rule" ]] && fail "purging left $left_rule"
done
[[ -e /var/lib/hidbench ]] && fail "purging left /var/lib/hidbench"
dpkg-query -W hidbench >/dev/null 2>&1 && fail "dpkg still knows hidbench"
echo "package check: passed (built, inspected, installed, replayed, searched, allowed, revoked, purged)"
