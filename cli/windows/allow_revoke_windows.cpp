// allow and revoke on Windows: device access there is Windows' own (a
// program opens a HID device as the user it runs as), with no udev rules to
// write, so the commands say so.
#include "cli/command_runners.h"
#include "cli/exit_codes.h"

int RunAllow(const DeviceQueries&, const AllowOptions&, std::ostream&, std::ostream& err) {
  err << "hidbench-cli: allow is not available on Windows: it writes Linux udev rules\n";
  return ExitNothingToDo;
}

int RunRevoke(const DeviceQueries&, const RevokeOptions&, std::ostream&, std::ostream& err) {
  err << "hidbench-cli: revoke is not available on Windows: it removes Linux udev rules\n";
  return ExitNothingToDo;
}
