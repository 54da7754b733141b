/*
 * Derives the bus and the USB interface number of a HID interface from the text of its Windows
 * path, and turns bus words into labels for people.
 */
#include "cli/interface_facts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

InterfaceFacts WindowsPathFacts(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  InterfaceFacts facts;
  if (lower.find("{00001124-0000-1000-8000-00805f9b34fb}") != std::string::npos ||
      lower.find("{00001812-0000-1000-8000-00805f9b34fb}") != std::string::npos) {
    facts.bus = "bluetooth";
  } else if (lower.starts_with("\\\\?\\hid#vid_")) {
    facts.bus = "usb";
  }
  if (const auto at = lower.find("&mi_"); at != std::string::npos && lower.size() >= at + 6) {
    unsigned number = 0;
    const char* digits = lower.data() + at + 4;
    // Both characters must be hex digits: "&mi_01" gives 1, while "&mi_0g" stops after one digit
    // and leaves the number unset.
    if (std::from_chars(digits, digits + 2, number, 16).ptr == digits + 2)
      facts.interfaceNumber = number;
  }
  return facts;
}

std::string BusText(const std::string& bus) {
  if (bus == "usb") return "USB";
  if (bus == "bluetooth") return "Bluetooth";
  if (bus == "i2c") return "I2C";
  if (bus == "spi") return "SPI";
  // A word without a label of its own, such as "virtual", is returned unchanged.
  return bus;
}
