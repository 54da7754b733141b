#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian packages the build, the tests and the
# run command need and this machine lacks. Quick when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools
  libfuse3-dev fuse3 nlohmann-json3-dev libcli11-dev
  xvfb xauth x11-apps x11-utils xdotool imagemagick
  qemu-system-x86 busybox-static linux-libc-dev
  openbox fluxbox libxcb-damage0-dev
  fonts-liberation2 fonts-manrope
  dpkg-dev file lintian desktop-file-utils appstream adduser python3
  g++-mingw-w64-x86-64 googletest wine wine64
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
else
  # Only this step needs root; the build, the tests and the program run as you.
  echo "Installing with sudo (installing packages needs root): ${missing[*]}"
  sudo="sudo"
fi
# Wait for another apt run (another checkout's script, unattended upgrades)
# instead of failing on its lock.
lock_wait=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
