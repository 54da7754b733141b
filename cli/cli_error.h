// An error of hidbench-cli's own, with the stable code a script tests for
// beside the text a person reads. Codes of the system's errors are the
// system's names (cli/error_names.h); hidbench-cli's own are these.
#pragma once

#include <string>

namespace error_code {
inline constexpr const char* Usage = "USAGE";                  // exit 2
inline constexpr const char* NoSuchDevice = "NO_SUCH_DEVICE";  // exit 2 (index) or 3 (IDs, serial)
inline constexpr const char* AmbiguousDevice = "AMBIGUOUS_DEVICE";  // exit 2
inline constexpr const char* NoDevices = "NO_DEVICES";              // exit 3
inline constexpr const char* NoHidLibrary = "NO_HID_LIBRARY";       // exit 3
inline constexpr const char* NotAvailable = "NOT_AVAILABLE";        // exit 3: not on this system
inline constexpr const char* NoReport = "NO_REPORT";  // the device declares no such report
inline constexpr const char* Failed = "FAILED";       // a query failed without a system error
}  // namespace error_code

struct CliError {
  std::string code;
  std::string message;  // one line, for a person; may hold untrusted text
  int exitCode = 1;
};
