#include "cli/platform_commands.h"

// record and describe need the report descriptor, which Windows' HID class
// library does not hand out; doctor checks hidraw nodes, allow and revoke
// write udev rules (cli/windows/describe_doctor_windows.cpp and
// allow_revoke_windows.cpp say so when they are run anyway).
bool CommandWorksHere(std::string_view command) {
  for (const std::string_view linuxOnly : {"record", "describe", "doctor", "allow", "revoke"})
    if (command == linuxOnly) return false;
  return true;
}
