// The fake sysfs tree, read through the kernel as the HID platform reads it.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/virtual_bench_test.h"
#include "tests/tools/virtual_bench/bench_devices.h"

namespace {

// Checks the sysfs tree that a running bench serves, by listing directories, resolving links and
// reading attribute files. Each test starts a bench from BenchDevicesJson and compares what it
// reads with literal text for those devices. UsbDeviceDir follows a node's links through RealPath,
// and its result is where the tests look for USB attributes.
class SysfsTreeTest : public VirtualBenchTest {
 protected:
  void SetUp() override { (void)StartBench(BenchDevicesJson); }

  std::string Sysfs() { return Bench().SysfsRoot(); }

  std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    // A path that does not resolve gives an empty string, which ends UsbDeviceDir's walk before
    // its first step.
    return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
  }

  // As the HID library finds it: the nearest ancestor of the HID device's
  // directory that holds idVendor, without leaving the sysfs root.
  std::string UsbDeviceDir(const std::string& node) {
    // Resolved first because parent_path only cuts text: from the unresolved link it would climb
    // through class/hidraw, not through the device's real parents.
    std::filesystem::path dir = RealPath(Sysfs() + "/class/hidraw/" + node + "/device");
    const std::filesystem::path top = RealPath(Sysfs());
    // The root itself is not searched. At "/" has_relative_path turns false, which matters as the
    // parent of "/" is "/" again. For hidraw10 the walk goes from the HID directory to usb10:1.0,
    // then to usb10.
    for (; dir != top && dir.has_relative_path(); dir = dir.parent_path()) {
      if (access((dir / "idVendor").c_str(), F_OK) == 0) return dir.string();
    }
    return "";
  }
};

TEST_F(SysfsTreeTest, ListsEveryNodeByItsNumber) {
  // Text order, not numeric: '1' sorts before '2', so hidraw10 comes first.
  const std::vector<std::string> nodes = {"hidraw10", "hidraw2", "hidraw3", "hidraw4"};
  EXPECT_EQ(ListDirectory(Sysfs() + "/class/hidraw"), nodes);
  EXPECT_EQ(ListDirectory(Bench().DevRoot()), nodes);
  for (const std::string& node : nodes) {
    SCOPED_TRACE(node);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the directory behind it.
    ASSERT_EQ(lstat((Sysfs() + "/class/hidraw/" + node).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // substr(6) drops "hidraw", so hidraw10 must give MINOR=10.
    EXPECT_EQ(ReadWholeFile(Sysfs() + "/class/hidraw/" + node + "/uevent"),
              "MAJOR=241\nMINOR=" + node.substr(6) + "\nDEVNAME=" + node + "\n");
  }
}

TEST_F(SysfsTreeTest, UsbDeviceHasHidDirectoryInterfaceAndDeviceAttributes) {
  const std::string classLink = Sysfs() + "/class/hidraw/hidraw10";
  EXPECT_EQ(ReadLink(classLink),
            "../../devices/bench/usb10/usb10:1.0/0003:9A3B:F00D.000A/hidraw/hidraw10");
  // Relative to the node's real directory, not to the class link: two steps up from
  // hidraw/hidraw10 is the HID directory.
  EXPECT_EQ(ReadLink(classLink + "/device"), "../../");
  const std::string hidDir = Sysfs() + "/devices/bench/usb10/usb10:1.0/0003:9A3B:F00D.000A";
  EXPECT_EQ(RealPath(classLink + "/device"), RealPath(hidDir));

  EXPECT_EQ(ReadWholeFile(classLink + "/device/uevent"),
            "DRIVER=hid-generic\n"
            "HID_ID=0003:00009A3B:0000F00D\n"
            "HID_NAME=Bench Co Gerät ©\n"
            "HID_PHYS=bench/usb10/input0\n"
            "HID_UNIQ=\n"
            "MODALIAS=hid:b0003g0001v00009A3Bp0000F00D\n");
  const auto descriptor = ReadWholeFile(classLink + "/device/report_descriptor");
  ASSERT_TRUE(descriptor.has_value());
  EXPECT_EQ(std::vector<std::uint8_t>(descriptor->begin(), descriptor->end()), Node10Descriptor);
  // stat gives the real size, so readers that trust it get every byte.
  struct stat st;
  ASSERT_EQ(stat((classLink + "/device/report_descriptor").c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), Node10Descriptor.size());

  const std::string usb = UsbDeviceDir("hidraw10");
  EXPECT_EQ(usb, RealPath(Sysfs() + "/devices/bench/usb10"));
  // The USB attributes hold four lowercase hex digits, where the uevent has the same IDs in
  // uppercase, padded to eight.
  EXPECT_EQ(ReadWholeFile(usb + "/idVendor"), "9a3b\n");
  EXPECT_EQ(ReadWholeFile(usb + "/idProduct"), "f00d\n");
  EXPECT_EQ(ReadWholeFile(usb + "/bcdDevice"), "0213\n");
  EXPECT_EQ(ReadWholeFile(usb + "/manufacturer"), "Bench Co\n");
  EXPECT_EQ(ReadWholeFile(usb + "/product"), "Gerät ©\n");
  EXPECT_EQ(ReadWholeFile(usb + "/usb10:1.0/bInterfaceNumber"), "00\n");
}

TEST_F(SysfsTreeTest, OtherBusesHaveNoUsbParentAndNameTheProduct) {
  // Empty means the walk met no idVendor before the sysfs root.
  EXPECT_EQ(UsbDeviceDir("hidraw2"), "");
  EXPECT_EQ(UsbDeviceDir("hidraw4"), "");
  EXPECT_EQ(ReadLink(Sysfs() + "/class/hidraw/hidraw2"),
            "../../devices/bench/bluetooth2/0005:045E:0916.0002/hidraw/hidraw2");
  const auto uevent = ReadWholeFile(Sysfs() + "/class/hidraw/hidraw2/device/uevent");
  ASSERT_TRUE(uevent.has_value());
  EXPECT_NE(uevent->find("HID_ID=0005:0000045E:00000916\n"), std::string::npos) << *uevent;
  EXPECT_NE(uevent->find("HID_NAME=BT Mouse\n"), std::string::npos) << *uevent;
  EXPECT_EQ(uevent->find("Not Shown"), std::string::npos) << *uevent;

  // A USB device with neither string gets the kernel's made-up name.
  const auto unnamed = ReadWholeFile(Sysfs() + "/class/hidraw/hidraw3/device/uevent");
  ASSERT_TRUE(unnamed.has_value());
  EXPECT_NE(unnamed->find("HID_NAME=HID 1234:0003\n"), std::string::npos) << *unnamed;
  // A missing string has no file at all, so the read gives no value, not an empty text.
  EXPECT_FALSE(ReadWholeFile(UsbDeviceDir("hidraw3") + "/manufacturer").has_value());
}

}  // namespace
