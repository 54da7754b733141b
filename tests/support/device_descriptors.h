// Report descriptors, as the hex text of a devices file, that the tests of
// the HID class library serve on both benches: the virtual one and the
// kernel. From the shared collection of real ones, and the largest a device
// may have.
#pragma once

#include <string>

#include "tools/virtual_bench/boot_keyboard_descriptor.h"

namespace test_descriptors {

inline constexpr const char* BootKeyboard = vbench::BootKeyboardDescriptor;
inline constexpr const char* BootMouse =
    "05 01 09 02 A1 01 09 01 A1 00 95 03 75 01 05 09 19 01 29 03 15 00 25 01 81 02 95 01 75 05 "
    "81 01 75 08 95 02 05 01 09 30 09 31 15 81 25 7F 81 06 C0 C0";
inline constexpr const char* KernelSelftestVendor =
    "06 00 FF 09 21 A1 01 09 01 A1 00 85 02 19 01 29 08 15 00 25 FF 95 08 75 08 81 02 C0 09 01 "
    "A1 00 85 01 06 00 FF 19 01 29 03 15 00 25 01 95 03 75 01 81 02 95 01 75 05 81 01 05 01 09 "
    "30 09 31 15 81 25 7F 75 10 95 02 81 06 06 00 FF 19 01 29 03 15 00 25 01 95 03 75 01 B1 02 "
    "95 01 75 05 91 01 06 00 FF 19 06 29 08 15 00 25 01 95 03 75 01 B1 02 95 01 75 05 91 01 C0 "
    "C0";

// The largest descriptor a device may have, 4096 bytes: one collection with
// a 4-byte input report, stretched with Usage items.
inline std::string FullSizeDescriptor() {
  std::string hex = "A1 01 75 08 95 04 81 02 ";
  for (int i = 0; i < 2043; ++i) hex += "09 01 ";
  return hex + "08 C0";
}

}  // namespace test_descriptors
