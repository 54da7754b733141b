#!/usr/bin/env bash
# Makes the Windows release archives: hidbench-VERSION-win64.zip and
# hidbench-VERSION-win32.zip (each: hidbench.exe, hidbench-cli.exe, LICENSE,
# README.txt, usb.ids) and SHA256SUMS beside them, in OUT_DIR (build-dist/ by default).
# VERSION is the project's version in CMakeLists.txt.
#
#   tools/make-windows-archives.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-dist}

tools/windows-build.sh 64 windows_archive
tools/windows-build.sh 32 windows_archive

version=$(sed -n 's/^project(hidbench VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
archives=("hidbench-$version-win64.zip" "hidbench-$version-win32.zip")
mkdir -p "$out"
rm -f "$out"/hidbench-*-win64.zip "$out"/hidbench-*-win32.zip "$out/SHA256SUMS"
cp "build-windows/${archives[0]}" "build-windows32/${archives[1]}" "$out/"
(cd "$out" && sha256sum "${archives[@]}" >SHA256SUMS)
echo "Windows archives in $out/:"
printf '  %s\n' "${archives[@]}" SHA256SUMS
