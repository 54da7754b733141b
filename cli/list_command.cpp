#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/interface_enumeration.h"
#include "cli/list_output.h"

bool RequireLibrary(const DeviceQueries& queries, std::ostream& err) {
  if (queries.Library().Module != nullptr) return true;
  err << "hidbench-cli: the HID class library hid.dll (libhid.so) cannot be loaded; "
         "'hidbench-cli doctor' tells more\n";
  return false;
}

int RunList(const DeviceQueries& queries, const ListOptions& options, std::ostream& out,
            std::ostream& err) {
  if (!RequireLibrary(queries, err)) return ExitNothingToDo;
  const auto entries =
      EnumerateInterfaces(queries, options.all ? NoMemberLimit : WindowMemberLimit);
  std::vector<ListedDevice> devices;
  if (entries) {
    for (const InterfaceEntry& entry : *entries) devices.push_back(ListDevice(queries, entry));
  }
  if (options.json) {
    out << DeviceListJson(devices).dump(2) << '\n';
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
