// The device tree's facts about a hidraw node, for a path <dev>/hidrawN.
#include <linux/input.h>

#include "cli/interface_facts.h"
#include "cli/linux/hidraw_node_facts.h"

namespace {

// Buses without a token of their own share "other"; busNumber still tells them apart.
std::string BusToken(std::uint32_t bus) {
  switch (bus) {
    case BUS_USB:
      return "usb";
    case BUS_BLUETOOTH:
      return "bluetooth";
    case BUS_I2C:
      return "i2c";
    case BUS_SPI:
      return "spi";
    case BUS_VIRTUAL:
      return "virtual";
    case BUS_HOST:
      return "host";
    default:
      return "other";
  }
}

}  // namespace

InterfaceFacts ReadInterfaceFacts(const std::string& path) {
  InterfaceFacts facts;
  const std::optional<HidrawNodeFacts> node = HidrawNodeFactsOfPath(path);
  // A path that names no hidraw node is no error here: the caller gets the facts with their
  // defaults.
  if (!node) return facts;
  if (node->bus) facts.bus = BusToken(*node->bus);
  // Copied as an optional, so a bus that could not be read stays unset, as does the token above.
  facts.busNumber = node->bus;
  facts.interfaceNumber = node->usbInterface;
  return facts;
}
