# shellcheck shell=bash
# Sourced by the scripts that show a window on a private X display (run.sh,
# tests/packaging/check_installed_package.sh, tools/test-windows.sh). The
# display is hidbench-virtual-display's, the one the C++ tests start through
# virtual_display.h: Xvfb picks a free number itself, so that two runs never
# race for one.

# start_virtual_display PROGRAM FOLDER: starts PROGRAM (the built
# hidbench-virtual-display) in the background, waits until its display is up
# and exports DISPLAY; virtual_display_pid is then the process to stop with
# SIGTERM, which ends the display too. FOLDER holds the file the name comes
# through. Returns 1, the reason on standard error, when no display starts.
start_virtual_display() {
  local program=$1 name_file=$2/virtual-display
  "$program" >"$name_file" &
  virtual_display_pid=$!
  # The program prints the name once the server is up, or ends with the reason.
  while [[ ! -s "$name_file" ]] && kill -0 "$virtual_display_pid" 2>/dev/null; do sleep 0.1; done
  if [[ ! -s "$name_file" ]]; then
    wait "$virtual_display_pid" 2>/dev/null || true
    virtual_display_pid=""
    return 1
  fi
  DISPLAY=$(head -n 1 "$name_file")
  export DISPLAY
}
