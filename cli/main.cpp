// hidbench-cli: the window's device search and test reports from a terminal,
// over the same platform and the same HID class library, bound the same way.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/bounded_call.h"
#include "cli/command_line.h"
#include "cli/console_setup.h"
#include "cli/exit_codes.h"
#include "hid/hid_library.h"
#include "hid/hid_services.h"

int main(int argc, char** argv) {
  PrepareConsole();
  BindHidLibrary();
  const DeviceQueries queries(HidServices, HidLibrary);
  int exitCode = RunCommandLine(argc, argv, queries, std::cout, std::cerr);
  // Output a script did not get is a failure, whatever the command did:
  // `hidbench-cli list > /dev/full` must not exit 0.
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "hidbench-cli: the output could not be written\n";
    exitCode = WorseExitCode(exitCode, ExitDeviceFailed);
  }
  std::cerr.flush();
  // A device call that timed out is still running in the library: leave
  // without unloading it under that call.
  if (CallLeftRunning()) std::_Exit(exitCode);
  UnbindHidLibrary();
  return exitCode;
}
