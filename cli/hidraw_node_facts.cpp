/*
 * Gathers what sysfs tells about one hidraw node: names and paths, the bus and IDs from the uevent
 * lines and, for USB, the interface number. What cannot be read stays unset, and no error is
 * reported. The USB step must follow the uevent loop, which sets the bus.
 */
#include "cli/hidraw_node_facts.h"

#include <linux/input.h>
#include <stdlib.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

#include "platform/device_setup/hidraw_nodes.h"

namespace {

// HID_ID=BBBB:VVVVVVVV:PPPPPPPP, all hex.
void TakeHidId(std::string_view id, HidrawNodeFacts& facts) {
  std::uint32_t parts[3] = {};
  for (std::uint32_t& part : parts) {
    const auto colon = id.find(':');
    const std::string_view digits = id.substr(0, colon);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), part, 16);
    // Leaves before facts is touched, so the bus and both IDs are set together or not at all.
    if (error != std::errc{} || end != digits.data() + digits.size()) return;
    id.remove_prefix(colon == std::string_view::npos ? id.size() : colon + 1);
  }
  facts.bus = parts[0];
  // The field is wider than the 16-bit ID: 00001234 becomes 0x1234.
  facts.vendorId = static_cast<std::uint16_t>(parts[1]);
  facts.productId = static_cast<std::uint16_t>(parts[2]);
}

}  // namespace

std::string BusName(std::uint32_t bus) {
  switch (bus) {
    case BUS_USB:
      return "USB";
    case BUS_BLUETOOTH:
      return "Bluetooth";
    case BUS_I2C:
      return "I2C";
    case BUS_VIRTUAL:
      return "virtual";
    default:
      return "bus " + std::to_string(bus);
  }
}

HidrawNodeFacts ReadHidrawNodeFacts(const std::string& sysfsRoot, const std::string& devRoot,
                                    unsigned number) {
  HidrawNodeFacts facts;
  facts.name = HidrawNodeName(number);
  facts.classEntry = HidrawClassEntry(sysfsRoot, number);
  facts.devicePath = devRoot + "/" + facts.name;

  // Given a null buffer, realpath allocates its result with malloc, so free must release it.
  std::unique_ptr<char, decltype(&free)> hidDevice(
      realpath((facts.classEntry + "/device").c_str(), nullptr), free);
  if (hidDevice) {
    const std::string_view path(hidDevice.get());
    facts.hidDeviceName = std::string(path.substr(path.rfind('/') + 1));
  }
  std::ifstream uevent(facts.classEntry + "/device/uevent");
  for (std::string line; std::getline(uevent, line);) {
    if (line.starts_with("HID_ID=")) TakeHidId(std::string_view(line).substr(7), facts);
    if (line.starts_with("HID_NAME=")) facts.hidName = line.substr(9);
  }
  // usbhid's HID device sits in the directory of its USB interface.
  if (facts.bus == BUS_USB) {
    // The system follows the device link before it applies "..", so this is the parent of the real
    // HID device, not the class entry.
    std::ifstream number(facts.classEntry + "/device/../bInterfaceNumber");
    std::string digits;
    unsigned value = 0;
    // The number is hex, so "0a" gives 10; longer or unreadable text leaves usbInterface unset.
    if (std::getline(number, digits) && digits.size() <= 2 &&
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ec == std::errc{})
      facts.usbInterface = value;
  }
  return facts;
}
