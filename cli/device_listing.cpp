/*
 * Asks one HID interface what it is and gathers the answers in a ListedDevice. ListDevice opens
 * the path through OpenToAsk, runs its queries on that one handle and closes it. Each answer goes
 * through a Take helper, which fills the field or records the failure under the query's name, so
 * one failed query does not stop the next.
 */
#include "cli/device_listing.h"

#include "cli/error_names.h"
#include "cli/interface_facts.h"
#include "cli/usb_ids.h"

namespace {

template <typename T>
void Take(Answer<T> answer, std::optional<T>& field, const char* name,
          std::vector<std::pair<std::string, Failure>>& errors) {
  if (answer.value) {
    field = std::move(answer.value);
  } else {
    errors.emplace_back(name, std::move(answer.failure));
  }
}

template <typename T>
void Take(Answer<T> answer, std::optional<T>& field, const char* name, ListedDevice& device) {
  Take(std::move(answer), field, name, device.errors);
}

void TakeString(Answer<std::string> answer, std::optional<std::string>& field, const char* name,
                ListedDevice& device) {
  TakeDeviceString(std::move(answer), field, name, device.errors);
}

}  // namespace

// A string the device does not have stays null and is no failure.
void TakeDeviceString(Answer<std::string> answer, std::optional<std::string>& field,
                      const char* name, std::vector<std::pair<std::string, Failure>>& errors) {
  if (!answer.value && MeansNoSuchString(answer.failure.code)) return;
  Take(std::move(answer), field, name, errors);
}

// An empty string is turned into a failure with the code for a missing string, so TakeDeviceString
// leaves the field null without listing an error.
Answer<std::string> SerialNumberOf(const DeviceQueries& queries, HANDLE handle) {
  Answer<std::string> serial = queries.SerialNumber(handle);
  // An empty serial number is none.
  if (serial.value && serial.value->empty())
    return {std::nullopt,
            queries.FailureFor("the device has no serial number", NoSuchStringCode())};
  return serial;
}

Answer<HANDLE> OpenToAsk(const DeviceQueries& queries, const std::string& path,
                         std::optional<Failure>& notOpenable) {
  // Cleared first, so a reason left from an earlier call cannot mark this device.
  notOpenable.reset();
  Answer<HANDLE> open = queries.Open(path);
  if (open.value) return open;
  Answer<HANDLE> forQueries = queries.OpenForQueries(path);
  // Both opens failed: the first failure is returned, as it concerns the access that was wanted.
  if (!forQueries.value) return open;
  notOpenable = std::move(open.failure);
  return forQueries;
}

ListedDevice ListDevice(const DeviceQueries& queries, const InterfaceEntry& entry) {
  ListedDevice device;
  device.index = entry.index;
  device.path = entry.path;
  if (!entry.path) {
    device.errors.emplace_back("path", entry.failure);
    return device;
  }
  const InterfaceFacts facts = ReadInterfaceFacts(*entry.path);
  device.bus = facts.bus;
  device.interfaceNumber = facts.interfaceNumber;
  const Answer<HANDLE> open = OpenToAsk(queries, *entry.path, device.notOpenable);
  if (!open.value) {
    device.errors.emplace_back("open", open.failure);
    return device;
  }
  const HANDLE handle = *open.value;
  // The order of the queries from here on is the order of the entries in `errors`.
  Take(queries.Attributes(handle), device.attributes, "attributes", device);
  if (device.attributes)
    device.vendorName = InstalledUsbIds().VendorName(device.attributes->VendorID);
  TakeString(queries.Manufacturer(handle), device.manufacturer, "manufacturer", device);
  TakeString(queries.Product(handle), device.product, "product", device);
  TakeString(SerialNumberOf(queries, handle), device.serialNumber, "serial_number", device);
  Take(queries.Capabilities(handle), device.capabilities, "capabilities", device);
  Take(queries.InputBuffers(handle), device.inputBuffers, "input_buffers", device);
  // Nothing between the open and this line returns early; a return added there would leak the
  // handle.
  queries.Close(handle);
  return device;
}
