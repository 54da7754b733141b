// hidbench-cli: the window's device search and test reports from a terminal,
// over the same platform and the same HID class library, bound the same way.
#include <iostream>

#include "cli/command_line.h"
#include "cli/console_setup.h"
#include "hid/hid_library.h"
#include "hid/hid_services.h"

int main(int argc, char** argv) {
  PrepareConsole();
  BindHidLibrary();
  const DeviceQueries queries(HidServices, HidLibrary);
  const int exitCode = RunCommandLine(argc, argv, queries, std::cout, std::cerr);
  std::cout.flush();
  UnbindHidLibrary();
  return exitCode;
}
