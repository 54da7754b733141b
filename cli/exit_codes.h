// What hidbench-cli's exit code tells a script.
#pragma once

enum ExitCode : int {
  ExitSuccess = 0,
  ExitDeviceFailed = 1,  // the device refused, or a query failed
  ExitBadUsage = 2,      // unknown command or option, malformed input, no such device index
  ExitNothingToDo = 3,   // no devices, or no HID class library
  // record caught no input report from a device that declares some: the file
  // holds the description alone, which a script must not take for a capture.
  ExitNothingRecorded = 4,
};

// The worse of two outcomes, for commands that visit several devices: bad
// usage and "nothing to do" outrank a device failure, which outranks success.
inline int WorseExitCode(int a, int b) {
  return a > b ? a : b;
}
