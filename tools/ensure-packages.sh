#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian packages the build, the tests and the
# run command need and this machine lacks. Quick when everything is there.
#
#   tools/ensure-packages.sh [--wine32]
#
# --wine32 (the Windows tests, tools/test-windows.sh): also the 32-bit Wine
# for the 32-bit Windows build, which needs the i386 architecture added.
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
  g++-mingw-w64-x86-64 g++-mingw-w64-i686-posix googletest wine wine64 fonts-wine
)

# The 32-bit Windows tests: wine32 is an i386 package. Only the Windows tests
# ask for it, so that nothing else adds a foreign architecture to the machine.
# A kernel that cannot run 32-bit programs gets none: there wine32 would only
# stop the 64-bit Wine from starting (Debian's wine tries wine32 first).
add_i386=false
if [[ "${1:-}" == "--wine32" ]]; then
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
apt-cache show linux-image-amd64 >/dev/null 2>&1 || lists_known=false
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
[[ ${#missing[@]} -eq 0 ]] ||
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
