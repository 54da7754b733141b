#!/usr/bin/env bash
# The kernel bench: boots Debian's own kernel (linux-image-amd64's current
# image, downloaded once and unpacked, never installed) under QEMU without
# KVM, with QEMU's emulated USB keyboard, mouse, tablet and Wacom tablet and
# the uhid and hidraw modules loaded, and runs one command there: the host's
# root file system is shared read-only over 9p and the command runs in a
# chroot of it, in the current directory, so host-built programs run as they
# are. Prints the command's output and ends with its exit status. A test in
# the guest may ask for QEMU's USB mouse to move (below).
#
#   tools/kernel_bench/kernel-bench.sh CACHE_DIR COMMAND [ARG...]
#
# CACHE_DIR keeps the kernel between runs. Exit status 77: the bench cannot
# run here (no QEMU, no kernel to be had); under CI=true that is a failure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [[ $# -lt 2 ]]; then
  echo "usage: $0 CACHE_DIR COMMAND [ARG...]" >&2
  exit 2
fi
cache=$(mkdir -p "$1" && cd "$1" && pwd)
shift

cannot_run() {
  if [[ "${CI:-}" == "true" ]]; then
    echo "kernel bench unavailable under CI: $*" >&2
    exit 1
  fi
  echo "kernel bench skipped: $*" >&2
  exit 77
}

qemu=$(command -v qemu-system-x86_64 || true)
[[ -n "$qemu" ]] || cannot_run "qemu-system-x86_64 is not installed (package qemu-system-x86)"
busybox=/bin/busybox
if [[ ! -x $busybox ]] || ldd "$busybox" >/dev/null 2>&1; then
  cannot_run "no statically linked $busybox (package busybox-static)"
fi

# The kernel: the package that linux-image-amd64 depends on now.
package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
[[ -n "$package" ]] || cannot_run "apt knows no linux-image-amd64 (run apt-get update)"
kernel_root="$cache/$package"
exec 9>"$cache/.lock"
flock 9  # one download and unpacking at a time
if [[ ! -f "$kernel_root/.unpacked" ]]; then
  download=$(mktemp -d "$cache/download-XXXXXX")
  if ! (cd "$download" && apt-get download -q "$package" >&2); then
    rm -rf "$download"
    cannot_run "cannot download $package"
  fi
  rm -rf "$kernel_root"
  mkdir -p "$kernel_root"
  dpkg-deb -x "$download"/*.deb "$kernel_root"
  rm -rf "$download"
  version=$(basename "$kernel_root"/lib/modules/*)
  # The package leaves modules.dep to its installation.
  "$busybox" depmod -b "$kernel_root" "$version"
  touch "$kernel_root/.unpacked"
fi
flock -u 9
version=$(basename "$kernel_root"/lib/modules/*)
modules="$kernel_root/lib/modules/$version"

work=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-kernel-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The initramfs: busybox, the modules with what they need, dependencies
# first, and the command.
initramfs="$work/root"
mkdir -p "$initramfs"/{bin,dev,proc,sys,modules}
cp "$busybox" "$initramfs/bin/busybox"
cp "$here/guest-init.sh" "$initramfs/init"
wanted=(uhid hid-generic usbhid xhci-pci 9pnet_virtio virtio_pci 9p)
declare -A loaded=()
load_order=()
add_module() {  # the module's path relative to $modules
  local module=$1 line dependency
  [[ -n "${loaded[$module]:-}" ]] && return
  loaded[$module]=1
  line=$(grep -m1 "^$module:" "$modules/modules.dep")
  for dependency in ${line#*:}; do add_module "$dependency"; done
  cp "$modules/$module" "$initramfs/modules/"
  load_order+=("$(basename "$module")")
}
for name in "${wanted[@]}"; do
  path=$(grep -m1 -E "/${name//-/[-_]}\.ko(\.[a-z]+)?:" "$modules/modules.dep" | cut -d: -f1)
  [[ -n "$path" ]] || { echo "kernel bench: $version has no module $name" >&2; exit 1; }
  add_module "$path"
done
for file in "$initramfs"/modules/*.ko.*; do  # compressed modules, if this kernel has them
  [[ -e "$file" ]] || continue
  case "$file" in
    *.xz) xz -d "$file" ;;
    *.zst) zstd -q -d --rm "$file" ;;
    *.gz) gzip -d "$file" ;;
  esac
done
printf '%s\n' "${load_order[@]}" | sed 's/\.ko\..*$/.ko/' >"$initramfs/modules/load-order"

usb_devices=(usb-kbd usb-mouse usb-tablet usb-wacom-tablet)
echo "${#usb_devices[@]}" >"$initramfs/usb-hid-devices"
echo "$PWD" >"$initramfs/workdir"
{
  echo "cd $(printf '%q' "$PWD") || exit 125"
  for variable in CI LD_LIBRARY_PATH ASAN_OPTIONS UBSAN_OPTIONS GTEST_FILTER GTEST_COLOR; do
    [[ -n "${!variable:-}" ]] && echo "export $variable=$(printf '%q' "${!variable}")"
  done
  echo "export TERM=dumb HOME=/tmp PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"
  printf 'exec'
  printf ' %q' "$@"
  echo
} >"$initramfs/command.sh"
(cd "$initramfs" && find . | "$busybox" cpio -o -H newc -R 0:0 2>/dev/null) >"$work/initramfs.cpio"

qemu_args=(
  -nodefaults -display none -no-reboot
  -machine q35 -accel tcg -cpu max -smp 1 -m 1024
  -kernel "$kernel_root/boot/vmlinuz-$version" -initrd "$work/initramfs.cpio"
  -append "console=ttyS0 quiet loglevel=3 panic=-1"
  -serial stdio
  -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap"
  -device qemu-xhci,id=xhci
)
for device in "${usb_devices[@]}"; do qemu_args+=(-device "$device,bus=xhci.0"); done

# QEMU's monitor, through a pipe, to move its USB mouse when a test in the
# guest asks: it prints a line on the serial console, watched here as QEMU
# writes it. The USB mouse is made the one that gets relative moves (else
# QEMU gives them to its PS/2 mouse, or to the pointer the guest last began to
# poll), then moves by (5, -3) every half second until the guest says it has
# had enough, 40 times at most.
mkfifo "$work/monitor.in"
: >"$work/monitor.out"
qemu_args+=(-monitor "pipe:$work/monitor")
serial="$work/serial.log"
: >"$serial"
move_mouse_on_request() {
  until grep -q '^hidbench-kernel-bench-move-mouse' "$serial"; do sleep 0.2; done
  echo "info mice" >"$work/monitor.in"
  sleep 1
  local index
  index=$(sed -n 's/.*Mouse #\([0-9]*\): QEMU HID Mouse.*/\1/p' "$work/monitor.out" | head -1)
  [[ -n "$index" ]] && echo "mouse_set $index" >"$work/monitor.in"
  for ((moves = 0; moves < 40; moves++)); do
    grep -q '^hidbench-kernel-bench-mouse-done' "$serial" && break
    echo "mouse_move 5 -3" >"$work/monitor.in"
    sleep 0.5
  done
}
move_mouse_on_request &
mouse_mover=$!
trap 'kill "$mouse_mover" 2>/dev/null || true; rm -rf "$work"' EXIT

log="$work/console.log"
status=0
timeout 600 "$qemu" "${qemu_args[@]}" </dev/null 2>&1 | tee "$serial" | tr -d '\r' | tee "$log" |
  grep -v '^hidbench-kernel-bench-exit=' || true
if ! grep -q '^hidbench-kernel-bench-exit=' "$log"; then
  if grep -q -E 'Could not (access|open) KVM|failed to initialize|qemu-system-x86_64: ' "$log" &&
    ! grep -q 'Linux version' "$log"; then
    cannot_run "QEMU would not start"
  fi
  echo "kernel bench: the guest ended without the command's result" >&2
  exit 1
fi
status=$(sed -n 's/^hidbench-kernel-bench-exit=//p' "$log" | tail -1)
exit "$status"
