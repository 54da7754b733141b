/*
 * Builds a JSON array in memory, one object per keyboard, and returns it as compact text.
 */
#include "tools/virtual_bench/identical_keyboards.h"

#include <nlohmann/json.hpp>

#include "tools/virtual_bench/boot_keyboard_descriptor.h"

namespace vbench {

std::string IdenticalUsbKeyboards(int count) {
  nlohmann::json devices = nlohmann::json::array();
  // A count of zero or less skips the loop and gives "[]".
  for (int i = 0; i < count; ++i) {
    // The description file takes numbers as unsigned JSON numbers.
    const auto node = static_cast<unsigned>(i);
    // Node 3, for example, gets product ID 0xC523.
    devices.push_back({{"node", node},
                       {"bus", "usb"},
                       {"vendor_id", 0x046Du},
                       {"product_id", 0xC520u + node},
                       {"version", 0x1201u},
                       {"manufacturer", "Logitech"},
                       {"product", "USB Receiver"},
                       {"report_descriptor", BootKeyboardDescriptor}});
  }
  return devices.dump();
}

}  // namespace vbench
