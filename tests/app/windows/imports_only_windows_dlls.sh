#!/usr/bin/env bash
# hidbench.exe is one self-contained file: the DLLs it imports are Windows'
# own. (hid.dll is loaded at run time by name, never imported.)
#
#   imports_only_windows_dlls.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1
program=$2

allowed="comctl32.dll gdi32.dll kernel32.dll msvcrt.dll setupapi.dll user32.dll"
imports=$("$objdump" -p "$program" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
[[ -n "$imports" ]] || { echo "FAILED: no imports read from $program" >&2; exit 1; }
status=0
for dll in $imports; do
  if [[ " $allowed " != *" $dll "* ]]; then
    echo "FAILED: $program imports $dll, which Windows does not provide" >&2
    status=1
  fi
done
echo "imports:" $imports
exit $status
