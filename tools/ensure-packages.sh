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
  g++-mingw-w64-x86-64 googletest wine wine64 fonts-wine
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# The kernel bench downloads Debian's current kernel image (not installed), so
# apt's package lists must know it.
lists_known=true
apt-cache show linux-image-amd64 >/dev/null 2>&1 || lists_known=false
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
[[ ${#missing[@]} -eq 0 ]] ||
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
