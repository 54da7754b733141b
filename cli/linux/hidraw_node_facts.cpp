/*
 * Gathers what sysfs says about one hidraw node, found by its number or its path. The facts build
 * on each other: the number gives the class entry, the entry's device link gives the HID device's
 * name, the name gives bus and IDs, and the bus decides whether a USB interface number is looked
 * up. A step that finds nothing leaves its fields empty, and the function still returns the rest.
 */
#include "cli/linux/hidraw_node_facts.h"

#include <linux/input.h>
#include <stdlib.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/device_roots/device_roots.h"
#include "platform/device_setup/hid_device_identity.h"
#include "platform/device_setup/hidraw_nodes.h"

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
      // BUS_SPI, for one, has no case here: its value 28 gives "bus 28".
      return "bus " + std::to_string(bus);
  }
}

HidrawNodeFacts ReadHidrawNodeFacts(const std::string& sysfsRoot, const std::string& devRoot,
                                    unsigned number) {
  HidrawNodeFacts facts;
  facts.name = HidrawNodeName(number);
  facts.classEntry = HidrawClassEntry(sysfsRoot, number);
  facts.devicePath = devRoot + "/" + facts.name;

  // realpath allocates the result with malloc, hence free as the deleter; it is null if the link
  // does not resolve, and the name then stays empty.
  std::unique_ptr<char, decltype(&free)> hidDevice(
      realpath((facts.classEntry + "/device").c_str(), nullptr), free);
  if (hidDevice) {
    const std::string_view path(hidDevice.get());
    facts.hidDeviceName = std::string(path.substr(path.rfind('/') + 1));
  }
  // The IDs from the kernel's name for the device, never from uevent, where
  // the device's name can add a line of its choosing.
  if (const auto ids = HidDeviceNameIds(facts.hidDeviceName)) {
    facts.bus = ids->bus;
    facts.vendorId = ids->vendorId;
    facts.productId = ids->productId;
  }
  std::ifstream uevent(facts.classEntry + "/device/uevent");
  const std::string text{std::istreambuf_iterator<char>(uevent), std::istreambuf_iterator<char>()};
  facts.hidName = UeventHidName(text).value_or("");
  facts.hidPhys = UeventHidPhys(text).value_or("");
  // usbhid's HID device sits in the directory of its USB interface.
  if (facts.bus == BUS_USB) {
    std::ifstream number(facts.classEntry + "/device/../bInterfaceNumber");
    std::string digits;
    unsigned value = 0;
    // The file holds hexadecimal digits, so "0a" gives 10; an empty line fails in from_chars and
    // leaves the number unset.
    if (std::getline(number, digits) && digits.size() <= 2 &&
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ec == std::errc{})
      facts.usbInterface = value;
  }
  return facts;
}

std::optional<HidrawNodeFacts> HidrawNodeFactsOfPath(const std::string& path) {
  // Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole path is taken as the
  // name.
  const auto number = HidrawNodeNumber(path.substr(path.rfind('/') + 1));
  if (!number) return std::nullopt;
  return ReadHidrawNodeFacts(SysfsRoot(), DevRoot(), *number);
}
