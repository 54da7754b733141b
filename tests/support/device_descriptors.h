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

// A joystick made to exercise report decoding: report 1 holds a 12-bit signed
// X that spans bytes, 4 bits of padding, Y in centimetres with exponent -2,
// a hat switch in degrees with a null state and 4 more bits of padding (6
// bytes with the ID); report 2 buttons 1 to 3 named by 4-byte usages, then a
// relative velocity in cm/s.
inline constexpr const char* DecodingJoystick =
    "05 01 09 04 A1 01 85 01 09 30 16 00 F8 26 FF 07 75 0C 95 01 81 02 75 04 95 01 81 03 09 31 "
    "15 00 26 E8 03 35 00 46 E8 03 65 11 55 0E 75 10 95 01 81 02 09 39 15 00 25 07 35 00 46 3B "
    "01 65 14 55 00 75 04 95 01 81 42 75 04 95 01 81 03 85 02 0B 01 00 09 00 1B 02 00 09 00 2B "
    "03 00 09 00 15 00 25 01 75 01 95 03 81 02 75 05 95 01 81 03 05 01 09 40 15 81 25 7F 35 00 "
    "45 00 66 11 F0 75 08 95 01 81 06 C0";

// The most common descriptor on a bench: a vendor device's 64 bytes of data,
// one usage over all of them (a value array).
inline constexpr const char* VendorValueArray =
    "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 40 09 01 81 02 C0";

// A value array whose elements do not fill bytes: three 12-bit elements of
// usage 1, then a 4-bit usage 2 (5 bytes, no report ID).
inline constexpr const char* TwelveBitValueArray =
    "06 00 FF 09 01 A1 01 09 01 15 00 26 FF 0F 75 0C 95 03 81 02 09 02 75 04 95 01 81 02 C0";

// The largest descriptor a device may have, 4096 bytes: one collection with
// a 4-byte input report, stretched with Usage items.
inline std::string FullSizeDescriptor() {
  std::string hex = "A1 01 75 08 95 04 81 02 ";
  for (int i = 0; i < 2043; ++i) hex += "09 01 ";
  return hex + "08 C0";
}

}  // namespace test_descriptors
