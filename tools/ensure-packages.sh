#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian packages this machine lacks for:
#   run      building hidbench, hidbench-cli and the virtual bench, and
#            running them (./run.sh)
#   package  that, and building the Debian package (tools/build-package.sh)
#   test     all of it, and every test (./test.sh): sanitizers, benchmarks,
#            the kernel bench, the package check, the Windows build under Wine
# Quick when everything is there.
set -euo pipefail

usage() {
  echo "usage: $0 run|package|test" >&2
  exit 2
}
[[ $# -eq 1 ]] || usage

run_packages=(
  build-essential cmake ninja-build pkg-config python3 linux-libc-dev
  qt6-base-dev qt6-base-dev-tools
  libfuse3-dev fuse3 nlohmann-json3-dev libcli11-dev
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
  g++-mingw-w64-x86-64 googletest wine wine64
)

case "$1" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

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
[[ ${#missing[@]} -eq 0 && $lists_known == true ]] && exit 0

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
$sudo apt-get "${lock_wait[@]}" update -qq
# No questions: sudo resets the environment, so the setting goes through env.
[[ ${#missing[@]} -eq 0 ]] ||
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
