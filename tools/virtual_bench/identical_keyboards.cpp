#include "tools/virtual_bench/identical_keyboards.h"

#include <nlohmann/json.hpp>

namespace vbench {

namespace {

constexpr const char* BootKeyboardDescriptor =
    "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 "
    "75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A "
    "FF 00 81 00 C0";

}  // namespace

std::string IdenticalUsbKeyboards(int count) {
  nlohmann::json devices = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    // The description file takes numbers as unsigned JSON numbers.
    const auto node = static_cast<unsigned>(i);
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
