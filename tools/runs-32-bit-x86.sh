#!/usr/bin/env bash
# Exit status 0 when this machine's kernel runs 32-bit x86 Linux programs,
# which the 32-bit Wine is; 1 when it does not (a kernel built without IA32
# emulation, as some virtual machines' are). It runs the smallest such
# program: an ELF header, one loadable segment, and exit(0) through int 0x80.
set -euo pipefail

probe=$(mktemp "${TMPDIR:-/tmp}/hidbench-x86-32-XXXXXX")
trap 'rm -f "$probe"' EXIT
{
  # ELF32, little-endian, executable for the 80386, entry 0x08048054, its one
  # program header right after the 52-byte file header.
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'
  printf '\x00\x00\x00\x00'
  # PT_LOAD of the whole 93-byte file at 0x08048000, readable and executable.
  printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08'
  printf '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
  # mov eax, 1 (exit); xor ebx, ebx (status 0); int 0x80
  printf '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80'
} >"$probe"
chmod +x "$probe"
"$probe" 2>/dev/null || exit 1
