// A HID device's IDs from the kernel's name for it, and its name and unique
// name and physical path from uevent, where the device's own text may hold newlines.
#include "platform/device_setup/hid_device_identity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The kernel's uevent for a device of this name, physical path and unique name.
std::string Uevent(const std::string& name, const std::string& phys, const std::string& uniq) {
  return "DRIVER=hid-generic\nHID_ID=0003:00001209:0000A000\nHID_NAME=" + name +
         "\nHID_PHYS=" + phys + "\nHID_UNIQ=" + uniq +
         "\nMODALIAS=hid:b0003g0001v00001209p0000A000\n";
}

TEST(HidDeviceIdentityTest, NamePathAndUniqueNameCannotBeMadeUpByTheName) {
  const struct {
    std::string name, phys, uniq;
  } cases[] = {
      {"Prod", "usb-1/input0", "A1B2"},
      {"", "", ""},
      {"Prod\nHID_ID=0005:0000DEAD:0000BEEF", "usb-1/input0", "A1B2"},
      {"BT\nHID_UNIQ=spoofed-serial", "phys", ""},
      {"BT\nHID_PHYS=spoofed-path", "usb-0000:00:14.0-1/input0", "u"},
      {"BT\nHID_UNIQ=spoofed\nMODALIAS=x\nHID_PHYS=p\n", "phys", "real"},
      {"HID_NAME=twice", "HID_UNIQ=from-phys", "with = sign"},
  };
  for (const auto& c : cases) {
    const std::string uevent = Uevent(c.name, c.phys, c.uniq);
    EXPECT_EQ(UeventHidName(uevent), c.name) << uevent;
    EXPECT_EQ(UeventHidPhys(uevent), c.phys) << uevent;
    EXPECT_EQ(UeventHidUniq(uevent), c.uniq) << uevent;
  }
  EXPECT_EQ(UeventHidName("HID_ID=0003:00000001:00000002\n"), std::nullopt);
  // Without the line that ends it, which the kernel always writes, a value
  // is its own line.
  EXPECT_EQ(UeventHidName("HID_ID=0003:00000001:00000002\nHID_NAME=Pad\nHID_UNIQ=x\n"), "Pad");
  EXPECT_EQ(UeventHidUniq("HID_ID=0003:00000001:00000002\nHID_UNIQ=x\nHID_PHYS=p\n"), "x");
  EXPECT_EQ(UeventHidPhys("HID_ID=0003:00000001:00000002\nHID_PHYS=p\nMODALIAS=m\n"), "p");
  EXPECT_EQ(UeventHidPhys("HID_ID=0003:00000001:00000002\nHID_NAME=HID_PHYS=x\n"), std::nullopt);
  EXPECT_EQ(UeventHidUniq("HID_ID=0003:00000001:00000002\nHID_NAME=HID_UNIQ=x\n"), std::nullopt);
}

TEST(HidDeviceIdentityTest, IdsComeFromTheDeviceName) {
  const struct {
    const char* name;
    std::optional<HidDeviceIds> ids;
  } cases[] = {
      {"0003:046D:C52B.0004", HidDeviceIds{3, 0x046D, 0xC52B}},
      {"0005:045E:0916.0002", HidDeviceIds{5, 0x045E, 0x0916}},
      {"0018:04F3:2A3C.10000", HidDeviceIds{0x18, 0x04F3, 0x2A3C}},
      {"0003:046D:C52B", std::nullopt},
      {"0003:46D:C52B.0004", std::nullopt},
      {"0003:1046D:C52B.0004", std::nullopt},  // no 16-bit ID
      {"0003:046D:C52B.0004x", std::nullopt},
      {"hidraw3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto ids = HidDeviceNameIds(c.name);
    ASSERT_EQ(ids.has_value(), c.ids.has_value()) << c.name;
    if (!ids) continue;
    EXPECT_EQ(ids->bus, c.ids->bus) << c.name;
    EXPECT_EQ(ids->vendorId, c.ids->vendorId) << c.name;
    EXPECT_EQ(ids->productId, c.ids->productId) << c.name;
  }
}

}  // namespace
