#!/usr/bin/env bash
# Says whether this user can mount the virtual bench's FUSE file system: exit
# status 0 if so; else 1, with why not and what to do on standard output.
# Root mounts FUSE itself; a normal user through the setuid fusermount3 (as
# Debian installs it), given read and write access to /dev/fuse, and unmounts
# through it too.
set -uo pipefail

if [[ ! -c /dev/fuse ]]; then
  echo "there is no /dev/fuse: load the module (sudo modprobe fuse); in a container, start it with --device /dev/fuse"
  exit 1
fi
[[ $(id -u) -eq 0 ]] && exit 0
if ! helper=$(command -v fusermount3); then
  echo "fusermount3 is missing: sudo apt-get install fuse3"
  exit 1
fi
if [[ ! -u "$helper" ]]; then
  echo "$helper is not setuid root, so it cannot mount for you: sudo chmod u+s $helper (as Debian installs it), or run as root"
  exit 1
fi
if [[ ! -r /dev/fuse || ! -w /dev/fuse ]]; then
  echo "/dev/fuse is not open to you ($(stat -c '%A %U:%G' /dev/fuse)): sudo chmod 0666 /dev/fuse (as Debian has it), or run as root"
  exit 1
fi
# fusermount3 unmounts only what /etc/mtab lists as this user's mount; without
# it (a bare chroot) the mount succeeds but outlives the bench, left behind.
if [[ ! -e /etc/mtab ]]; then
  echo "/etc/mtab is missing, so fusermount3 could mount the bench but never unmount it: sudo ln -s ../proc/self/mounts /etc/mtab (as Debian has it), or run as root"
  exit 1
fi
exit 0
