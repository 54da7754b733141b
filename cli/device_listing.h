// One device as `list` shows it: everything the window's search asks of it,
// plus its version and its usage, each answer or the failure in its place.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "inventory/device_interfaces.h"

struct ListedDevice {
  DWORD index = 0;
  std::optional<std::string> path;
  std::optional<HIDD_ATTRIBUTES> attributes;  // vendor, product, version
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<HIDP_CAPS> capabilities;  // report lengths, usage page and usage
  std::optional<ULONG> inputBuffers;
  // The failed queries in the order they were asked, by name: "path", "open",
  // "attributes", "manufacturer", "product", "capabilities", "input_buffers".
  std::vector<std::pair<std::string, Failure>> errors;
};

// Opens the interface, asks it everything (each query whatever the others
// answered, as the search does) and closes it again.
ListedDevice ListDevice(const DeviceQueries& queries, const InterfaceEntry& entry);
