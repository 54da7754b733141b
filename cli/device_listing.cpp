#include "cli/device_listing.h"

namespace {

template <typename T>
void Take(Answer<T> answer, std::optional<T>& field, const char* name, ListedDevice& device) {
  if (answer.value) {
    field = std::move(answer.value);
  } else {
    device.errors.emplace_back(name, std::move(answer.failure));
  }
}

}  // namespace

ListedDevice ListDevice(const DeviceQueries& queries, const InterfaceEntry& entry) {
  ListedDevice device;
  device.index = entry.index;
  device.path = entry.path;
  if (!entry.path) {
    device.errors.emplace_back("path", entry.failure);
    return device;
  }
  const Answer<HANDLE> open = queries.Open(*entry.path);
  if (!open.value) {
    device.errors.emplace_back("open", open.failure);
    return device;
  }
  const HANDLE handle = *open.value;
  Take(queries.Attributes(handle), device.attributes, "attributes", device);
  Take(queries.Manufacturer(handle), device.manufacturer, "manufacturer", device);
  Take(queries.Product(handle), device.product, "product", device);
  Take(queries.Capabilities(handle), device.capabilities, "capabilities", device);
  Take(queries.InputBuffers(handle), device.inputBuffers, "input_buffers", device);
  queries.Close(handle);
  return device;
}
