#!/usr/bin/env bash
# Runs in the kernel bench's guest, as root: what allow's rules do to QEMU's
# USB keyboard and mouse, as udev's own rule engine (udevadm test, with every
# rule of this Debian root) decides it. A rule of "another package" numbered
# before ours gives every hidraw node the group plugdev; it must still do so
# after ours have run.
#
#   udev_rules_on_kernel.sh HIDBENCH_CLI
set -euo pipefail
cli=$1
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
if ! command -v udevadm >/dev/null; then
  echo "SKIPPED: no udevadm (package udev)"
  exit 77
fi

# The guest's /etc is the host's, read-only: our rules folder is a tmpfs
# over it, and allow writes there directly.
rules=/etc/udev/rules.d
mount -t tmpfs -o mode=0755 tmpfs "$rules"
trap 'umount "$rules"; rm -rf "${copy:-}"' EXIT
echo 'SUBSYSTEM=="hidraw", GROUP="plugdev", MODE="0660"' >"$rules/60-vendor-plugdev.rules"
export HIDBENCH_UDEV_RULES_DIR=$rules

# udev runs allow's class helper as root, so allow refuses one that anyone but
# root could change, as the build tree of a normal user's clone is: the
# program and its private libraries run from a root-owned copy, as installed.
copy=$(mktemp -d /tmp/hidbench-cli-XXXXXX)
chmod 0755 "$copy"
mkdir -p -m 0755 "$copy/bin" "$copy/lib/hidbench"
cp "$cli" "$copy/bin/"
# The installed layout (the build tree's lib/hidbench is a link to itself).
find "$(dirname "$cli")/../lib/" -maxdepth 1 -type f -exec cp {} "$copy/lib/hidbench/" \;
chmod -R go-w "$copy"
cli=$copy/bin/$(basename "$cli")

node_named() {  # the hidraw node whose HID device's name ends with $1
  local entry
  for entry in /sys/class/hidraw/hidraw*; do
    if grep -q "^HID_NAME=.*$1\$" "$entry/device/uevent"; then
      echo "${entry##*/}"
      return
    fi
  done
  fail "no hidraw node named *$1"
}
keyboard=$(node_named "USB Keyboard")
mouse=$(node_named "USB Mouse")
echo "keyboard $keyboard, mouse $mouse"

# What udev's rules give a node: its tags, the group and mode it sets on the
# node (udevadm test applies them), and the groups that our ACL program
# would be run for (udevadm test lists RUN programs without running them).
udev_outcome() {
  local log
  log=$(udevadm test --action=add "/sys/class/hidraw/$1" 2>&1) || {
    echo "$log" >&2
    fail "udevadm test $1 failed"
  }
  local tags permissions acl
  tags=$(sed -n 's/^TAGS=//p' <<<"$log" | tail -n 1)
  permissions=$(sed -nE 's/.* permissions [^,]+, uid=[0-9]+, gid=([0-9]+), mode=([0-7]+).*/gid=\1 mode=\2/p' <<<"$log" | tail -n 1)
  acl=$(grep -oE "RUN '/usr/bin/setfacl -m g:[a-z_-]+:rw" <<<"$log" | sed 's/.*g://; s/:rw//' | sort -u | tr '\n' ' ')
  echo "tags=$tags $permissions acl=$acl"
}
plugdev=$(getent group plugdev | cut -d: -f3)

before_mouse=$(udev_outcome "$mouse")
before_keyboard=$(udev_outcome "$keyboard")
echo "before: mouse $before_mouse; keyboard $before_keyboard"
[[ $before_mouse != *uaccess* ]] || fail "the mouse had the uaccess tag before allow"

"$cli" allow --device "/dev/$keyboard" && fail "allow granted the keyboard without --allow-sensitive"
"$cli" allow --device "/dev/$mouse" || fail "allow refused the mouse"

after_mouse=$(udev_outcome "$mouse")
after_keyboard=$(udev_outcome "$keyboard")
echo "after allow: mouse $after_mouse; keyboard $after_keyboard"
[[ $after_mouse == *:uaccess:* ]] || fail "after allow the mouse has not the uaccess tag"
# The seat tag is systemd's own rule's answer to uaccess (71-seat.rules); a
# root without systemd, such as a bare chroot, has no seats to tag for.
if [[ -e /usr/lib/udev/rules.d/71-seat.rules || -e /lib/udev/rules.d/71-seat.rules ]]; then
  [[ $after_mouse == *:seat:* ]] || fail "after allow the mouse has not the seat tag"
fi
[[ $after_keyboard == "$before_keyboard" ]] ||
  fail "our rules changed the keyboard (QEMU's keyboard and mouse share their IDs)"
[[ $after_mouse == *" gid=$plugdev mode=0660 "* ]] || fail "the earlier rule's group plugdev did not stay"

"$cli" revoke --device "/dev/$mouse" || fail "revoke failed"
after_revoke=$(udev_outcome "$mouse")
echo "after revoke: mouse $after_revoke"
[[ $after_revoke == "$before_mouse" ]] || fail "revoke did not take the grant back"

# A group instead of the seat: an ACL for the mouse, nothing for the keyboard.
"$cli" allow --device "/dev/$mouse" --group plugdev || fail "allow --group refused the mouse"
group_mouse=$(udev_outcome "$mouse")
group_keyboard=$(udev_outcome "$keyboard")
echo "after allow --group plugdev: mouse $group_mouse; keyboard $group_keyboard"
[[ $group_mouse == *"acl=plugdev "* ]] || fail "the mouse's rule does not give plugdev an ACL"
[[ $group_keyboard == "$before_keyboard" ]] || fail "the group rule reached the keyboard"
"$cli" revoke --device "/dev/$mouse" || fail "revoke failed"
[[ $(udev_outcome "$mouse") == "$before_mouse" ]] || fail "revoke did not take the ACL back"

echo "PASSED"
