// One device as `list` shows it: everything the window's search asks of it,
// plus its version, usage, serial number, bus and interface number, each
// answer or the failure in its place.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "inventory/device_interfaces.h"

struct ListedDevice {
  DWORD index = 0;
  std::optional<std::string> path;
  // Why the device will not open for reading and writing; then what it is
  // was asked on a handle for queries only, which needs no such right.
  std::optional<Failure> notOpenable;
  std::optional<HIDD_ATTRIBUTES> attributes;  // vendor, product, version
  std::optional<std::string> vendorName;      // from usb.ids
  std::optional<std::string> manufacturer;    // nullopt also when the device has none
  std::optional<std::string> product;
  std::optional<std::string> serialNumber;
  std::optional<std::string> bus;  // cli/interface_facts.h
  std::optional<unsigned> interfaceNumber;
  std::optional<HIDP_CAPS> capabilities;  // report lengths, usage page and usage
  std::optional<ULONG> inputBuffers;
  // The failed queries in the order they were asked, by name: "path", "open",
  // "attributes", "manufacturer", "product", "serial_number", "capabilities",
  // "input_buffers". A string the device does not have is no failure.
  std::vector<std::pair<std::string, Failure>> errors;
};

// A string query's answer as list keeps it: the string; nothing for a
// string the device does not have; else the failure, under `name`, in errors.
void TakeDeviceString(Answer<std::string> answer, std::optional<std::string>& field,
                      const char* name, std::vector<std::pair<std::string, Failure>>& errors);

// Opens the interface to ask it what it is: for reading and writing, as the
// search does, or where that is refused, for queries only (which needs no
// such right); then `notOpenable` says why the first open failed. nullopt
// with the first open's failure when even the second fails.
Answer<HANDLE> OpenToAsk(const DeviceQueries& queries, const std::string& path,
                         std::optional<Failure>& notOpenable);

// Opens the interface, asks it everything (each query whatever the others
// answered, as the search does) and closes it again. One that will not open
// is asked on a handle for queries only: it is listed by what it is, and
// marked as not openable.
ListedDevice ListDevice(const DeviceQueries& queries, const InterfaceEntry& entry);

// The interface's serial number (HidD_GetSerialNumberString); a failure that
// MeansNoSuchString when it has none, or an empty one.
Answer<std::string> SerialNumberOf(const DeviceQueries& queries, HANDLE handle);
