#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/list_output.h"
#include "inventory/device_interfaces.h"
#include "inventory/device_slots.h"

bool RequireLibrary(const DeviceQueries& queries, std::ostream& err) {
  if (queries.Library().Module != nullptr) return true;
  err << "hidbench-cli: the HID class library hid.dll (libhid.so) cannot be loaded; "
         "'hidbench-cli doctor' tells more\n";
  return false;
}

int RunList(const DeviceQueries& queries, const ListOptions& options, std::ostream& out,
            std::ostream& err) {
  if (!RequireLibrary(queries, err)) return ExitNothingToDo;
  SetLastError(0);
  const auto entries = EnumerateInterfaces(queries, options.all ? NoMemberLimit : MaxDeviceSlots);
  // No class to list is a system without HID devices; any other failure to
  // list them is not, and is said as it is.
  if (const Failure failure = queries.FailureForLastError("the HID devices cannot be listed");
      !entries && failure.code != 0 && failure.code != ERROR_FILE_NOT_FOUND) {
    err << "hidbench-cli: " << FailureLine(failure) << '\n';
    return ExitDeviceFailed;
  }
  std::vector<ListedDevice> devices;
  if (entries) {
    for (const InterfaceEntry& entry : *entries) devices.push_back(ListDevice(queries, entry));
  }
  if (options.json) {
    WriteDeviceListJson(out, devices);
  } else if (devices.empty()) {
    out << "No HID devices found.\n";
  } else {
    WriteDeviceListText(out, devices);
  }
  if (devices.empty()) return ExitNothingToDo;
  for (const ListedDevice& device : devices)
    if (!device.errors.empty()) return ExitDeviceFailed;
  return ExitSuccess;
}
