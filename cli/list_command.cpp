/*
 * Lists the HID interfaces: each entry is queried into a ListedDevice, and all are written as JSON
 * or text before the exit code is chosen. The helpers before it check the library and a timeout
 * and report their own failure, so a caller only has to return its exit code.
 */
#include "cli/command_runners.h"
#include "cli/device_targets.h"
#include "cli/exit_codes.h"
#include "cli/json_output.h"
#include "cli/list_output.h"
#include "cli/number_text.h"
#include "inventory/device_interfaces.h"

namespace {

constexpr const char* NoLibrary =
    "the HID class library hid.dll (libhid.so) cannot be loaded; 'hidbench-cli doctor' tells more";

}  // namespace

bool RequireLibrary(const DeviceQueries& queries, std::ostream& err) {
  if (queries.Library().Module != nullptr) return true;
  err << "hidbench-cli: " << NoLibrary << '\n';
  return false;
}

bool RequireLibrary(const DeviceQueries& queries, const CommandReport& report) {
  if (queries.Library().Module != nullptr) return true;
  report.Fail({error_code::NoHidLibrary, NoLibrary, ExitNothingToDo});
  return false;
}

std::optional<DWORD> ParseTimeout(const std::string& text, const CommandReport& report) {
  // One hour. ParseNumber is given only the upper bound, so 0 is refused separately.
  constexpr std::uint32_t Longest = 3600000;
  const auto timeout = ParseNumber(text, Longest);
  if (!timeout || *timeout == 0) {
    report.Fail(
        {error_code::Usage,
         "--timeout " + text + ": a time in milliseconds from 1 to " + std::to_string(Longest),
         ExitBadUsage});
    return std::nullopt;
  }
  return *timeout;
}

int RunList(const DeviceQueries& queries, const ListOptions& options, std::ostream& out,
            std::ostream& err) {
  const CommandReport report("", options.json, out, err);
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;
  // Every HID interface: eight is the window's table, not the system's.
  const InterfaceListing listing = ListInterfaces(queries, NoMemberLimit);
  if (listing.failure) return report.Fail(*listing.failure);
  std::vector<ListedDevice> devices;
  for (const InterfaceEntry& entry : listing.entries) devices.push_back(ListDevice(queries, entry));
  if (options.json) {
    WriteDeviceListJson(out, devices);
  } else if (devices.empty()) {
    out << "No HID devices found.\n";
  } else {
    WriteDeviceListText(out, devices);
  }
  // Decided after the output, so an empty list is still written, and one device's failed query
  // does not hide the others. A device that is merely marked notOpenable, with no entry in errors,
  // does not change the exit code.
  if (devices.empty()) return ExitNothingToDo;
  for (const ListedDevice& device : devices)
    if (!device.errors.empty()) return ExitDeviceFailed;
  return ExitSuccess;
}
