// Which descriptors make a device sensitive: a table of real and made-up
// ones, each with the class it must get.

#include "platform/report_descriptor/device_class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/device_descriptors.h"

namespace {

// Steps by three characters, two digits and a separator. The bound i + 1 < size accepts text with
// or without a space at the end: "C0" and "C0 " both give one byte.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// One 8-bit input field, for collections whose contents do not matter.
#define FIELD "75 08 95 01 81 02 "

struct Case {
  const char* name;
  std::string hex;
  HidDeviceClass expected;
};

// A sensitive top-level collection anywhere decides the class. In the range row, usages 4 to 8 on
// page 1 include 6, the keyboard. In the extended row, 0x00010006 carries page 1 in its upper half
// and usage 6 in its lower. In the Pop row, page 0xFF00 is back in force when usage 6 is read, so
// it is no keyboard.
TEST(DeviceClassTest, EachDescriptorGetsItsClass) {
  const Case cases[] = {
      {"boot keyboard", test_descriptors::BootKeyboard, HidDeviceClass::Keyboard},
      {"keypad", "05 01 09 07 A1 01 " FIELD "C0", HidDeviceClass::Keyboard},
      {"FIDO U2F authenticator",
       "06 D0 F1 09 01 A1 01 09 20 15 00 26 FF 00 75 08 95 40 81 02 09 21 91 02 C0",
       HidDeviceClass::SecurityKey},
      {"boot mouse", test_descriptors::BootMouse, HidDeviceClass::Ordinary},
      {"vendor device", test_descriptors::KernelSelftestVendor, HidDeviceClass::Ordinary},
      // Sensitive collections that a first-collection summary would miss.
      {"keyboard behind a vendor collection",
       "06 00 FF 09 01 A1 01 85 01 " FIELD "C0 05 01 09 06 A1 01 85 02 " FIELD "C0",
       HidDeviceClass::Keyboard},
      {"keyboard as an extended usage", "0B 06 00 01 00 A1 01 " FIELD "C0",
       HidDeviceClass::Keyboard},
      {"keyboard in a usage range", "05 01 19 04 29 08 A1 01 " FIELD "C0",
       HidDeviceClass::Keyboard},
      {"keyboard whose page comes after its usage (Linux takes the last page)",
       "09 06 05 01 A1 01 " FIELD "C0", HidDeviceClass::Keyboard},
      {"FIDO page in force, no usage", "06 D0 F1 A1 01 " FIELD "C0", HidDeviceClass::SecurityKey},
      {"usage page restored by Pop", "06 00 FF A4 05 01 B4 09 06 A1 01 " FIELD "C0",
       HidDeviceClass::Ordinary},
      {"keyboard usage inside a mouse's collection is not a top-level keyboard",
       "05 01 09 02 A1 01 09 06 A1 00 " FIELD "C0 C0", HidDeviceClass::Ordinary},
      {"truncated", "05 01 09 06 A1 01 81", HidDeviceClass::Unreadable},
      {"no collection", "05 01 09 02", HidDeviceClass::Unreadable},
  };
  for (const Case& c : cases) {
    // The added space does not add a byte.
    const HidDeviceClass deviceClass = ClassifyReportDescriptor(FromHex(c.hex + " "));
    EXPECT_EQ(deviceClass, c.expected) << c.name << ": " << HidDeviceClassName(deviceClass);
    // Unreadable counts as sensitive as well: a descriptor that cannot be parsed might hide a
    // keyboard, so Ordinary is the only class that is not sensitive.
    EXPECT_EQ(IsSensitive(deviceClass), c.expected != HidDeviceClass::Ordinary) << c.name;
  }
}

}  // namespace
