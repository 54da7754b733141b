#!/usr/bin/env bash
# ./run.sh as a user meets it: on a machine with HID devices (a device tree
# of its own, through HIDBENCH_SYSFS) and no display, it builds both programs,
# leaves the virtual bench alone, runs the window on a virtual display and
# ends with exit code 0 once the program has closed. And where this user
# cannot mount FUSE, the reason comes with what to do.
set -euo pipefail
cd "$(dirname "$0")/../../.."

fail() {
  echo "run.sh test: FAILED: $*" >&2
  exit 1
}

work_dir=$(mktemp -d /tmp/hidbench-run-test-XXXXXX)
# run.sh saves its screenshot in the clone: the one there before comes back.
screenshot=screenshots/hidbench.png
[[ -f $screenshot ]] && cp "$screenshot" "$work_dir/saved.png"
cleanup() {
  if [[ -f "$work_dir/saved.png" ]]; then cp "$work_dir/saved.png" "$screenshot"; fi
  rm -rf "$work_dir"
}
trap cleanup EXIT

# One hidraw node whose device cannot be opened: the search shows its boxes,
# which run.sh closes.
mkdir -p "$work_dir/sys/class/hidraw/hidraw0" "$work_dir/dev"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY HIDBENCH_SYSFS="$work_dir/sys" HIDBENCH_DEV="$work_dir/dev" \
  ./run.sh >"$work_dir/out" 2>&1 || status=$?
cat "$work_dir/out"
[[ $status -eq 0 ]] || fail "run.sh ended with exit code $status"
grep -q "^Built build/bin/hidbench and build/bin/hidbench-cli" "$work_dir/out" ||
  fail "run.sh did not say that it built hidbench-cli"
[[ -x build/bin/hidbench-cli ]] || fail "run.sh did not build hidbench-cli"
! grep -qi "virtual bench" "$work_dir/out" || fail "run.sh used the virtual bench beside devices"
grep -q "^hidbench exited with code 0" "$work_dir/out" || fail "the program did not end with 0"

# FUSE as another user: root's own /dev/fuse (as in some containers) is
# not that user's. The script is read from standard input, since the clone
# may be in a folder that user cannot read.
if [[ $(id -u) -eq 0 ]]; then
  status=0
  reason=$(setpriv --reuid=nobody --regid=nogroup --clear-groups bash -s \
    <tools/virtual_bench/fuse-access.sh) || status=$?
  if [[ $status -ne 0 ]]; then
    [[ "$reason" =~ :\ .*(sudo|root|--device) ]] || fail "no fix given: '$reason'"
  elif (((0$(stat -c %a /dev/fuse) & 6) != 6)); then
    fail "FUSE called mountable for nobody with /dev/fuse $(stat -c %a /dev/fuse)"
  fi
  echo "run.sh test: FUSE for another user: ${reason:-mountable}"
  # A bare chroot has no /etc/mtab, through which fusermount3 finds the mount
  # it is asked to remove: there the bench would mount and never go away.
  # Shown with an /etc of its own in a mount namespace of its own.
  if [[ $status -eq 0 ]] && unshare --mount true 2>/dev/null; then
    mkdir "$work_dir/etc"
    status=0
    reason=$(unshare --mount bash -c \
      'mount --bind "$1" /etc && exec setpriv --reuid=65534 --regid=65534 --clear-groups bash -s' \
      _ "$work_dir/etc" <tools/virtual_bench/fuse-access.sh) || status=$?
    [[ $status -ne 0 ]] || fail "FUSE called mountable for nobody without /etc/mtab"
    [[ "$reason" == "/etc/mtab is missing"*": sudo ln -s ../proc/self/mounts /etc/mtab"* ]] ||
      fail "no reason and fix for a missing /etc/mtab: '$reason'"
    echo "run.sh test: FUSE for another user without /etc/mtab: $reason"
  elif [[ $status -eq 0 ]]; then
    # unshare makes its mounts private, which fails where / is no mount (a chroot).
    echo "run.sh test: FUSE without /etc/mtab not checked: no mount namespace of its own here"
  fi
fi
echo "run.sh test: passed"
