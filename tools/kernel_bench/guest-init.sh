#!/bin/busybox sh
# The first process of the kernel bench's guest: loads the HID, USB and 9p
# modules, mounts the host's root file system read-only, runs the command in
# a chroot of it, prints the command's exit status and powers off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

# Dependencies come first in the list.
while read -r module; do
  insmod "/modules/$module" || echo "kernel bench: cannot load $module"
done </modules/load-order

mkdir -p /host
if ! mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose hostroot /host; then
  echo "kernel bench: cannot mount the host's root file system"
  echo "hidbench-kernel-bench-exit=125"
  poweroff -f
fi
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
# The guest's /tmp is a scratch tmpfs; a tree that lives under the host's /tmp
# (a clone made there, say) stays in view: its top folder is bound back.
mkdir -p /host-tmp
mount -o bind /host/tmp /host-tmp
mount -t tmpfs tmpfs /host/tmp
workdir=$(cat /workdir)
case "$workdir" in
  /tmp/?*)
    top=${workdir#/tmp/}
    top=${top%%/*}
    mkdir -p "/host/tmp/$top"
    mount -o bind "/host-tmp/$top" "/host/tmp/$top"
    ;;
esac
cp /command.sh /host/tmp/hidbench-command.sh

# QEMU's USB devices come up after the host controller: wait until each has
# its hidraw node (the kernel is quick; TCG is not).
expected=$(cat /usb-hid-devices)
tries=0
while [ "$(ls /sys/class/hidraw 2>/dev/null | wc -l)" -lt "$expected" ] && [ $tries -lt 200 ]; do
  sleep 0.1
  tries=$((tries + 1))
done

chroot /host /bin/sh /tmp/hidbench-command.sh
echo "hidbench-kernel-bench-exit=$?"
poweroff -f
