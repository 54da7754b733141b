#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian packages this machine lacks for:
#   run      building hidbench, hidbench-cli and the virtual bench, and
#            running them (./run.sh)
#   package  that, and building the Debian package (tools/build-package.sh)
#   test     all of it, and every test (./test.sh): sanitizers, benchmarks,
#            the kernel bench, the package check, the Windows build under Wine
# Quick when everything is there.
#
#   tools/ensure-packages.sh run|package|test [--wine32]
#
# --wine32 (with test; the Windows tests, tools/test-windows.sh): also the
# 32-bit Wine for the 32-bit Windows build, which needs the i386 architecture.
set -euo pipefail

usage() {
  echo "usage: $0 run|package|test [--wine32]" >&2
  exit 2
}
[[ $# -eq 1 || ( $# -eq 2 && "$1" == test && "$2" == --wine32 ) ]] || usage

run_packages=(
  build-essential cmake ninja-build pkg-config python3 linux-libc-dev
  qt6-base-dev qt6-base-dev-tools
  libfuse3-dev fuse3 nlohmann-json3-dev libcli11-dev
  # hidbench-cli's names of vendors and HID usages (and the Windows archive's).
  usb.ids
  # The window's fonts, and run.sh's virtual display and screenshot.
  fonts-liberation2 fonts-manrope
  xvfb xauth x11-utils xdotool imagemagick
)
package_packages=(dpkg-dev file)
test_packages=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  x11-apps openbox fluxbox libxcb-damage0-dev
  qemu-system-x86 busybox-static
  lintian desktop-file-utils appstream adduser
  # The package check and the kernel bench run udev's own rules engine.
  udev acl
  g++-mingw-w64-x86-64 g++-mingw-w64-i686-posix googletest wine wine64 fonts-wine
  # The docs' command lines run as written (tests/docs): they read a manual
  # page with man and a JSON list with jq.
  man-db jq
)

case "$1" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

# The 32-bit Windows tests: wine32 is an i386 package. Only the Windows tests
# ask for it, so that nothing else adds a foreign architecture to the machine.
# A kernel that cannot run 32-bit programs gets none: there wine32 would only
# stop the 64-bit Wine from starting (Debian's wine tries wine32 first).
add_i386=false
if [[ "${2:-}" == "--wine32" ]]; then
  if "$(dirname "$0")/runs-32-bit-x86.sh"; then
    packages+=(wine32:i386)
    dpkg --print-foreign-architectures | grep -qx i386 || add_i386=true
  else
    echo "This kernel runs no 32-bit x86 programs: no 32-bit Wine (wine32:i386) for the tests."
  fi
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# The kernel bench downloads Debian's current kernel image (not installed), so
# apt's package lists must know it.
lists_known=true
if [[ "$1" == test ]]; then
  apt-cache show linux-image-amd64 >/dev/null 2>&1 || lists_known=false
fi
[[ ${#missing[@]} -eq 0 && $lists_known == true && $add_i386 == false ]] && exit 0

sudo=""
if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]:-(package lists only)}"
else
  # Only this step needs root; the build, the tests and the program run as you.
  echo "Installing with sudo (installing packages needs root): ${missing[*]:-(package lists only)}"
  sudo="sudo"
fi
# Wait for another apt run (another checkout's script, unattended upgrades)
# instead of failing on its lock.
lock_wait=(-o DPkg::Lock::Timeout=600)
[[ $add_i386 == false ]] || $sudo dpkg --add-architecture i386
$sudo apt-get "${lock_wait[@]}" update -qq
# No questions: sudo resets the environment, so the setting goes through env.
[[ ${#missing[@]} -eq 0 ]] ||
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
