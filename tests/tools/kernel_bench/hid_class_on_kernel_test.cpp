// The HID class library on devices that the Linux kernel serves: QEMU's
// emulated USB devices, with real USB devices above them, and devices
// created through /dev/uhid, with none.
#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "tests/tools/kernel_bench/kernel_bench_test.h"

namespace {

using HidClassOnKernelTest = KernelBenchTest;

// The USB device's bcdDevice as the tree gives it: the HID device's parent is
// the USB interface, whose parent is the USB device.
std::optional<USHORT> ReleaseNumberInTree(const std::string& node) {
  // The kernel follows the "device" link first and climbs from the HID device's real directory, so
  // the two ".." reach the USB device and not /sys/class.
  std::ifstream file("/sys/class/hidraw/" + node + "/device/../../bcdDevice");
  unsigned value = 0;
  // sysfs writes the number as bare hexadecimal digits, so "0100" has to be read as 0x0100, not as
  // 100. A file that could not be opened fails this same extraction and gives nullopt.
  if (!(file >> std::hex >> value)) return std::nullopt;
  return static_cast<USHORT>(value);
}

// Each device goes through the same round of queries, with expectations from the QemuUsbDevices
// table. A failed ASSERT ends the whole test, so devices later in the table then go unchecked;
// TearDown still closes the handles opened so far.
TEST_F(HidClassOnKernelTest, QemuUsbDevices) {
  for (const QemuUsbDevice& device : QemuUsbDevices) {
    const std::string node = QemuNode(device.hidName);
    ASSERT_FALSE(node.empty()) << "QEMU's " << device.hidName << " has no hidraw node";
    const HANDLE handle = Open(node);
    HIDD_ATTRIBUTES attributes{};
    // The members take 4 + 3 * 2 = 10 bytes, while sizeof rounds up to 12 for alignment. The other
    // tests pass sizeof, so both sizes have to be accepted.
    attributes.Size = 10;
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes)) << device.hidName;
    // Index 5 is the first letter after "QEMU ": 'W' for the Wacom tablet, 'Q' for the other
    // three.
    EXPECT_EQ(attributes.VendorID, device.hidName[5] == 'W' ? 0x056A : 0x0627) << device.hidName;
    // Comparing optionals turns an unreadable bcdDevice into a failure, where a plain 0 in its
    // place could match a device that reports 0.
    EXPECT_EQ(std::optional<USHORT>(attributes.VersionNumber), ReleaseNumberInTree(node))
        << device.hidName;
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, handle), u"QEMU")
        << device.hidName;
    const std::string product = device.product;
    // Widening char by char is right only for ASCII, which the product strings in the table are.
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle),
              std::u16string(product.begin(), product.end()))
        << device.hidName;

    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(handle, &preparsed)) << device.hidName;
    HIDP_CAPS caps{};
    EXPECT_EQ(HidLibrary.HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    // These lengths count the report ID byte even when reports carry no ID: the mouse's 5 is 4
    // bytes of data plus 1. A kind of report that the device lacks gives 0.
    EXPECT_EQ(caps.InputReportByteLength, device.input) << device.hidName;
    EXPECT_EQ(caps.OutputReportByteLength, device.output) << device.hidName;
    EXPECT_EQ(caps.FeatureReportByteLength, device.feature) << device.hidName;
    HidLibrary.HidD_FreePreparsedData(preparsed);

    ULONG buffers = 0;
    EXPECT_TRUE(HidLibrary.HidD_GetNumInputBuffers(handle, &buffers)) << device.hidName;
    EXPECT_EQ(buffers, 64u);

    BYTE report[256] = {0x00, 0x55};
    // Cleared so that the error check below works both ways: 0 must survive an accepted report,
    // and EPIPE can only come from this call, not from an earlier one.
    SetLastError(0);
    EXPECT_EQ(HidLibrary.HidD_SetFeature(handle, report, sizeof report),
              device.acceptsFeatureReports ? TRUE : FALSE)
        << device.hidName;
    // A stalled control request.
    EXPECT_EQ(GetLastError(), device.acceptsFeatureReports ? 0u : static_cast<DWORD>(EPIPE))
        << device.hidName;
  }
}

TEST_F(HidClassOnKernelTest, UhidDevicesAttributesAndStrings) {
  const auto devices = CreateDevices(UhidDevicesJson());
  // CreateDevices returns an empty vector when a device cannot be made, so the count is checked
  // before anything indexes devices.
  ASSERT_EQ(devices.size(), 3u);
  const struct {
    USHORT vendor, product;
    std::u16string name;
  } cases[] = {
      {0x1209, 0x0001, u"Prüfstand \U0001D11E"},  // bus USB, but no USB device above it
      {0x8087, 0xFFFE, u"BT Pad"},
      {0x04F3, 0x2A3C, u"Full Size"},
  };
  // The cases stand in the order of UhidDevicesJson, which CreateDevices keeps, so index i means
  // the same device in both arrays.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const HANDLE handle = Open(devices[i]->NodeName());
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes)) << i;
    EXPECT_EQ(attributes.VendorID, cases[i].vendor) << i;
    EXPECT_EQ(attributes.ProductID, cases[i].product) << i;
    // The first device's description does give a version, 0x0002, and 0 is still expected: the
    // release number comes from a USB device above the HID device, not from the HID device's own
    // version.
    EXPECT_EQ(attributes.VersionNumber, 0) << i << ": no USB device to give a release number";
    // Without a USB device there is no manufacturer string; the product
    // string is the HID device's name.
    SetLastError(0);
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, handle), std::nullopt) << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODATA)) << i;
    // The first name leaves the 16-bit range: U+1D11E takes a surrogate pair, so the string is 9
    // letters, a space and 2 units, 12 in all, and a conversion that handled only single units
    // would fail here.
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle), cases[i].name) << i;
    ULONG buffers = 0;
    EXPECT_TRUE(HidLibrary.HidD_GetNumInputBuffers(handle, &buffers)) << i;
    EXPECT_EQ(buffers, 64u) << i;
  }
}

TEST_F(HidClassOnKernelTest, CapabilitiesUpToTheLargestDescriptor) {
  const auto devices = CreateDevices(UhidDevicesJson());
  ASSERT_EQ(devices.size(), 3u);
  const struct {
    USAGE usagePage, usage;
    USHORT input, output, feature, collections;
  } cases[] = {
      {0xFF00, 0x0021, 9, 3, 2, 3},
      {0x0001, 0x0002, 4, 0, 0, 2},
      {0x0000, 0x0000, 5, 0, 0, 1},  // 4096 bytes, the most a device may have
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    SetLastError(0);
    // The handle is not kept here because Open has already stored it in handles_ for TearDown to
    // close.
    ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(Open(devices[i]->NodeName()), &preparsed))
        << i << ": error " << GetLastError();
    HIDP_CAPS caps{};
    EXPECT_EQ(HidLibrary.HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, cases[i].usagePage) << i;
    EXPECT_EQ(caps.Usage, cases[i].usage) << i;
    EXPECT_EQ(caps.InputReportByteLength, cases[i].input) << i;
    EXPECT_EQ(caps.OutputReportByteLength, cases[i].output) << i;
    EXPECT_EQ(caps.FeatureReportByteLength, cases[i].feature) << i;
    // The count includes the top-level collection, so a descriptor with nothing nested gives 1, as
    // the last case does.
    EXPECT_EQ(caps.NumberLinkCollectionNodes, cases[i].collections) << i;
    HidLibrary.HidD_FreePreparsedData(preparsed);
  }
}

TEST_F(HidClassOnKernelTest, FeatureReportAcceptedOrRefused) {
  const auto devices = CreateDevices(UhidDevicesJson());
  ASSERT_EQ(devices.size(), 3u);
  std::vector<BYTE> report(256, 0);
  const BYTE pattern[] = {0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57};
  std::copy(std::begin(pattern), std::end(pattern), report.begin());
  // A mark in the last byte: comparing the whole vector below then shows that all 256 bytes
  // arrived, with neither the end cut off nor the leading report ID byte dropped.
  report[255] = 0xEE;

  EXPECT_TRUE(HidLibrary.HidD_SetFeature(Open(devices[0]->NodeName()), report.data(), 256));
  const auto received = devices[0]->FeatureReports();
  // Exactly one report also rules out a library that sends the same request twice.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], report);

  // A uhid device that refuses: the kernel reports any refusal as EIO.
  SetLastError(0);
  EXPECT_FALSE(HidLibrary.HidD_SetFeature(Open(devices[1]->NodeName()), report.data(), 256));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EIO));
  // The refused report must not appear among those that the device took.
  EXPECT_TRUE(devices[1]->FeatureReports().empty());
}

TEST_F(HidClassOnKernelTest, DeviceRemovedWhileOpen) {
  auto devices = CreateDevices(UhidDevicesJson());
  ASSERT_EQ(devices.size(), 3u);
  const HANDLE handle = Open(devices[1]->NodeName());
  // Found once while it is there, so that what the library keeps of the
  // device's place cannot hide that it went.
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle), u"BT Pad");
  // The handle stays open across the removal, so the calls below reach the library with a valid
  // handle whose device is gone.
  devices[1]->Remove();

  BYTE report[8] = {};
  SetLastError(0);
  EXPECT_FALSE(HidLibrary.HidD_SetFeature(handle, report, sizeof report));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODEV));
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  WCHAR text[100] = {};
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ULONG buffers = 0;
  // Wrapping the calls lets one loop check functions with different parameters. A failure names
  // the query by its index here, from 0 for the attributes to 4 for the input buffers.
  const std::function<BOOLEAN()> queries[] = {
      [&] { return HidLibrary.HidD_GetAttributes(handle, &attributes); },
      [&] { return HidLibrary.HidD_GetManufacturerString(handle, text, sizeof text); },
      [&] { return HidLibrary.HidD_GetProductString(handle, text, sizeof text); },
      [&] { return HidLibrary.HidD_GetPreparsedData(handle, &preparsed); },
      [&] { return HidLibrary.HidD_GetNumInputBuffers(handle, &buffers); },
  };
  for (std::size_t query = 0; query < std::size(queries); ++query) {
    // Reset before each query; otherwise the ENODEV of the previous one would satisfy the check
    // for a query that set no error.
    SetLastError(0);
    EXPECT_FALSE(queries[query]()) << "query " << query;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODEV)) << "query " << query;
  }
}

// A handle for queries only (desired access 0) on the kernel's own nodes,
// character devices found through their device number: it answers what a
// read/write handle answers, from the device tree, moves no report, and says
// when the device has gone.
TEST_F(HidClassOnKernelTest, QueryOnlyHandleAnswersAsTheDeviceTreeSays) {
  auto devices = CreateDevices(UhidDevicesJson());
  ASSERT_EQ(devices.size(), 3u);
  // Five nodes in all: one uhid device without a USB device above it, and QEMU's four with one, so
  // both ways of answering are compared.
  std::vector<std::string> nodes = {devices[1]->NodeName()};
  for (const QemuUsbDevice& device : QemuUsbDevices) nodes.push_back(QemuNode(device.hidName));
  // Differs from Open in the desired access, 0. It checks with EXPECT because a fatal assertion
  // needs a function that returns void, and it adds the handle to handles_ so that TearDown closes
  // it.
  const auto openForQueries = [&](const std::string& node) {
    const HANDLE handle =
        CreateFileA(("/dev/" + node).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << node << ": " << GetLastError();
    if (handle != INVALID_HANDLE_VALUE) handles_.push_back(handle);
    return handle;
  };
  for (const std::string& node : nodes) {
    const HANDLE full = Open(node);
    const HANDLE query = openForQueries(node);
    HIDD_ATTRIBUTES expected{}, got{};
    expected.Size = got.Size = sizeof expected;
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(full, &expected)) << node;
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(query, &got)) << node << ": " << GetLastError();
    EXPECT_EQ(got.VendorID, expected.VendorID) << node;
    EXPECT_EQ(got.ProductID, expected.ProductID) << node;
    EXPECT_EQ(got.VersionNumber, expected.VersionNumber) << node;
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, query),
              DeviceString(HidLibrary.HidD_GetProductString, full))
        << node;
    HIDP_CAPS caps[2] = {};
    // Index 0 holds the read/write handle's capabilities and index 1 the query handle's.
    for (int i = 0; i < 2; ++i) {
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(i == 0 ? full : query, &preparsed)) << node;
      EXPECT_EQ(HidLibrary.HidP_GetCaps(preparsed, &caps[i]), HIDP_STATUS_SUCCESS);
      HidLibrary.HidD_FreePreparsedData(preparsed);
    }
    EXPECT_EQ(caps[1].UsagePage, caps[0].UsagePage) << node;
    EXPECT_EQ(caps[1].Usage, caps[0].Usage) << node;
    EXPECT_EQ(caps[1].InputReportByteLength, caps[0].InputReportByteLength) << node;
    BYTE report[8] = {};
    SetLastError(0);
    // EBADF shows that the handle is what refuses. Through a read/write handle the same request
    // gives EIO on "BT Pad" and EPIPE on QEMU's mouse, and the keyboard would accept it.
    EXPECT_FALSE(HidLibrary.HidD_SetFeature(query, report, sizeof report)) << node;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EBADF)) << node;
  }
  // Opened while the device is still there, so that the failure below comes from the removal and
  // not from the opening.
  const HANDLE query = openForQueries(devices[1]->NodeName());
  devices[1]->Remove();
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  SetLastError(0);
  EXPECT_FALSE(HidLibrary.HidD_GetAttributes(query, &attributes));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODEV));
}

}  // namespace
