#!/usr/bin/env bash
# hidbench-cli.exe in a folder of its own with a planted hid.dll beside it (a
# Downloads folder, say), started from that folder: it binds the system's
# hid.dll (its list finds Wine's devices) and the planted one never runs. The
# planted DLL leaves a mark when loaded; rundll32 first shows that it does.
#
#   planted_hid_dll_on_wine.sh HIDBENCH_CLI_EXE PLANTED_HID_DLL
set -euo pipefail

program=$1
planted=$2

fail() {
  echo "FAILED: $1" >&2
  exit 1
}

folder=$(mktemp -d "${TMPDIR:-/tmp}/hidbench-planted-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/hidbench-cli.exe"
cp "$planted" "$folder/hid.dll"
mark=$folder/hid.dll-loaded

# The mark works: loading the DLL by its path leaves it. A 32-bit DLL needs
# the 32-bit rundll32.
rundll32='C:\windows\system32\rundll32.exe'
file "$planted" | grep -q 'PE32+' || rundll32='C:\windows\syswow64\rundll32.exe'
wine "$rundll32" "$(winepath -w "$folder/hid.dll")",Load </dev/null >/dev/null 2>&1 || true
[[ -e "$mark" ]] || fail "the planted hid.dll left no mark when rundll32 loaded it"
rm -f "$mark"

cd "$folder"
status=0
output=$(wine ./hidbench-cli.exe list --json </dev/null 2>&1) || status=$?
[[ ! -e "$mark" ]] || fail "hidbench-cli.exe loaded the hid.dll beside it"
[[ $status -eq 0 ]] || fail "list exited with $status: $output"
[[ "$output" == *'The Wine Project'* ]] ||
  fail "list did not find Wine's devices through the system's hid.dll: $output"
echo "hidbench-cli.exe: the system's hid.dll bound, the planted one never loaded"
