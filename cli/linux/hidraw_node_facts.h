// What the kernel's device tree says about a hidraw node, read without
// opening the node: for explaining why it cannot be opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct HidrawNodeFacts {
  std::string name;                  // "hidraw3"
  std::string classEntry;            // <sysfs>/class/hidraw/hidraw3
  std::string devicePath;            // <dev>/hidraw3
  std::string hidDeviceName;         // the HID device's directory name, e.g. "0005:045E:0916.0002"
  std::string hidName;               // HID_NAME, newlines and all; may be empty
  std::string hidPhys;               // HID_PHYS, the physical path; may be empty
  std::optional<std::uint32_t> bus;  // BUS_USB (3), BUS_BLUETOOTH (5), ...
  std::optional<std::uint16_t> vendorId;
  std::optional<std::uint16_t> productId;
  std::optional<unsigned> usbInterface;  // bInterfaceNumber of the USB interface above it
};

HidrawNodeFacts ReadHidrawNodeFacts(const std::string& sysfsRoot, const std::string& devRoot,
                                    unsigned number);

// The facts of the node at a path <dev>/hidrawN, under the system's roots
// (platform/device_roots); nullopt for a path that names no hidraw node.
std::optional<HidrawNodeFacts> HidrawNodeFactsOfPath(const std::string& path);

// "USB", "Bluetooth", "I2C", "virtual" or "bus N".
std::string BusName(std::uint32_t bus);
