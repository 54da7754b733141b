// The HID class library, loaded as the program loads it ("hid.dll"), working
// on handles from CreateFileA over the nodes of a virtual bench: the real
// dynamic loader, file descriptors, ioctls and sysfs reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "platform/win32/win32.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/virtual_bench_test.h"

namespace {

using test_descriptors::BootKeyboard;
using test_descriptors::BootMouse;
using test_descriptors::FullSizeDescriptor;
using test_descriptors::KernelSelftestVendor;

std::string Devices() {
  return std::string(R"([
  {"node": 2, "bus": "usb", "vendor_id": "0x046D", "product_id": "0xC52B", "version": "0x1201",
   "manufacturer": "Logitech", "product": "USB Receiver", "feature_reports": "accept",
   "report_descriptor": ")") +
         BootKeyboard + R"("},
  {"node": 3, "bus": "bluetooth", "vendor_id": "0x8087", "product_id": "0xFFFE",
   "version": "0x0100", "product": "BT Pad", "feature_reports": "stall",
   "report_descriptor": ")" +
         BootMouse + R"("},
  {"node": 4, "bus": "usb", "vendor_id": "0x1209", "product_id": "0x0001", "version": "0x0002",
   "manufacturer": "Gerät ©", "product": "Prüfstand 𝄞", "feature_reports": "gone",
   "report_descriptor": ")" +
         KernelSelftestVendor + R"("},
  {"node": 5, "bus": "usb", "vendor_id": "0x1209", "product_id": "0x0002", "open": "deny",
   "report_descriptor": ")" +
         BootKeyboard + R"("},
  {"node": 6, "bus": "i2c", "vendor_id": "0x04F3", "product_id": "0x2A3C", "product": "Touchpad",
   "report_descriptor": "05 01 09 02 A1 01 81"},
  {"node": 7, "bus": "usb", "vendor_id": "0x1209", "product_id": "0x0003", "product": "Bare",
   "report_descriptor": ")" +
         BootMouse + R"("},
  {"node": 8, "bus": "usb", "vendor_id": "0x1209", "product_id": "0x0004",
   "manufacturer": ")" +
         std::string(251, 'M') + R"(", "product": ")" + std::string(250, 'P') +
         R"(", "report_descriptor": ")" + BootMouse + R"("},
  {"node": 11, "bus": "usb", "vendor_id": "0x1209", "product_id": "0x0005",
   "product": "Full", "report_descriptor": ")" +
         FullSizeDescriptor() + R"("},
  {"node": 12, "bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0006",
   "version": "0x0100", "manufacturer": "Unseen", "product": "Replayed Pad",
   "report_descriptor": ")" +
         BootMouse + R"("},
  {"node": 13, "bus": "bluetooth", "vendor_id": "0x1209", "product_id": "0x0007",
   "product": "BT\nHID_UNIQ=spoofed-serial", "serial": "aa:bb:cc:dd:ee:ff",
   "report_descriptor": ")" +
         BootMouse + R"("},
  {"node": 14, "bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0xA000",
   "product": "Prod\nHID_UNIQ=spoofed-serial\nHID_ID=0005:0000DEAD:0000BEEF",
   "report_descriptor": ")" +
         BootMouse + R"("}
])";
}

// While it lives, this process can open no more files: the soft limit is
// lowered to just above the highest descriptor, and every free number below
// it is taken.
class DescriptorsExhausted {
 public:
  DescriptorsExhausted() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
    EXPECT_EQ(errno, EMFILE);
  }
  ~DescriptorsExhausted() {
    for (const int fd : taken_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  DescriptorsExhausted(const DescriptorsExhausted&) = delete;
  DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

class HidClassTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    if (!StartBench(Devices())) return;
    ASSERT_TRUE(BindHidLibrary().SearchEnabled) << "libhid.so not found on LD_LIBRARY_PATH";
    freePreparsedData_ = EntryPointAs<PHidD_FreePreparsedData>(
        GetProcAddress(HidLibrary.Module, "HidD_FreePreparsedData"));
    ASSERT_NE(freePreparsedData_, nullptr);
    getSerialNumber_ = EntryPointAs<PHidD_GetSerialNumberString>(
        GetProcAddress(HidLibrary.Module, "HidD_GetSerialNumberString"));
    ASSERT_NE(getSerialNumber_, nullptr);
  }
  void TearDown() override {
    for (const HANDLE handle : handles_) CloseHandle(handle);
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }

  std::string NodePath(int node) { return Bench().DevRoot() + "/hidraw" + std::to_string(node); }

  HANDLE Open(int node) {
    const HANDLE handle =
        CreateFileA(NodePath(node).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << node << ": " << GetLastError();
    if (handle != INVALID_HANDLE_VALUE) handles_.push_back(handle);
    return handle;
  }

  // A string query as the search makes it: 1000 units zeroed, 500 bytes.
  std::optional<std::u16string> DeviceString(PHidD_GetProductString query, HANDLE handle) {
    WCHAR buffer[1000] = {};
    if (!query(handle, buffer, 500)) return std::nullopt;
    return std::u16string(buffer);
  }

  PHidD_FreePreparsedData freePreparsedData_ = nullptr;
  PHidD_GetSerialNumberString getSerialNumber_ = nullptr;
  std::vector<HANDLE> handles_;
};

TEST_F(HidClassTest, AttributesAndInputBuffers) {
  const struct {
    int node;
    USHORT vendor, product, version;
  } cases[] = {
      {2, 0x046D, 0xC52B, 0x1201},
      {3, 0x8087, 0xFFFE, 0},  // above 0x7FFF: signed in the kernel; no USB release number
      {4, 0x1209, 0x0001, 0x0002},
      {12, 0x1209, 0x0006, 0},  // on the USB bus, but with no USB device to tell
  };
  for (const auto& c : cases) {
    const HANDLE handle = Open(c.node);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = 10;  // as callers that predate the padding pass it
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes)) << c.node;
    EXPECT_EQ(attributes.VendorID, c.vendor) << c.node;
    EXPECT_EQ(attributes.ProductID, c.product) << c.node;
    EXPECT_EQ(attributes.VersionNumber, c.version) << c.node;
    ULONG buffers = 0;
    EXPECT_TRUE(HidLibrary.HidD_GetNumInputBuffers(handle, &buffers));
    EXPECT_EQ(buffers, 64u);
  }
  HIDD_ATTRIBUTES tooSmall{};
  tooSmall.Size = 9;
  EXPECT_FALSE(HidLibrary.HidD_GetAttributes(Open(2), &tooSmall));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
}

TEST_F(HidClassTest, ManufacturerAndProductStrings) {
  const struct {
    int node;
    std::optional<std::u16string> manufacturer, product;
  } cases[] = {
      {2, u"Logitech", u"USB Receiver"},
      {3, std::nullopt, u"BT Pad"},  // no such attribute off USB; the HID device's name
      {4, u"Gerät ©", u"Prüfstand \U0001D11E"},
      {6, std::nullopt, u"Touchpad"},
      {7, std::nullopt, u"Bare"},           // a USB device that names no manufacturer
      {12, std::nullopt, u"Replayed Pad"},  // USB bus, no USB device: the HID device's name
  };
  for (const auto& c : cases) {
    const HANDLE handle = Open(c.node);
    SetLastError(0);
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, handle), c.manufacturer)
        << c.node;
    if (!c.manufacturer) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODATA)) << c.node;
    }
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle), c.product) << c.node;
    // The bench names no serial number: no USB serial attribute, an empty
    // HID_UNIQ.
    SetLastError(0);
    EXPECT_EQ(DeviceString(getSerialNumber_, handle), std::nullopt) << c.node;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODATA)) << c.node;
  }
}

// The length is in bytes; a string that fills it exactly is whole without
// its terminator, which goes in only where there is room.
// A name is the device's own text and may hold a newline: what it adds to
// the uevent file is part of the name, never a serial number or the IDs.
TEST_F(HidClassTest, NameWithANewlineForgesNoSerialAndNoIds) {
  const struct {
    int node;
    std::u16string product;
    std::optional<std::u16string> serial;
    USHORT product_id;
  } cases[] = {
      {13, u"BT\nHID_UNIQ=spoofed-serial", u"aa:bb:cc:dd:ee:ff", 0x0007},
      {14, u"Prod\nHID_UNIQ=spoofed-serial\nHID_ID=0005:0000DEAD:0000BEEF", std::nullopt, 0xA000},
  };
  for (const auto& c : cases) {
    const HANDLE handle = Open(c.node);
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle), c.product) << c.node;
    EXPECT_EQ(DeviceString(getSerialNumber_, handle), c.serial) << c.node;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes)) << c.node;
    EXPECT_EQ(attributes.VendorID, 0x1209) << c.node;
    EXPECT_EQ(attributes.ProductID, c.product_id) << c.node;
  }
}

// A handle for queries only (desired access 0), as Windows gives one: the
// attributes, the strings and the preparsed data come from the device tree,
// even for a node that refuses every open (5); reports do not.
TEST_F(HidClassTest, QueryOnlyHandleKnowsTheDeviceButMovesNoReports) {
  const struct {
    int node;
    USHORT vendor, product, version;
    std::optional<std::u16string> productString;
    USAGE usagePage, usage;
  } cases[] = {
      {2, 0x046D, 0xC52B, 0x1201, u"USB Receiver", 0x0001, 0x0006},
      {3, 0x8087, 0xFFFE, 0, u"BT Pad", 0x0001, 0x0002},
      {5, 0x1209, 0x0002, 0, std::nullopt, 0x0001, 0x0006},
      {11, 0x1209, 0x0005, 0, u"Full", 0x0000, 0x0000},  // 4096 bytes: read whole
  };
  for (const auto& c : cases) {
    const HANDLE handle =
        CreateFileA(NodePath(c.node).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << c.node << ": " << GetLastError();
    handles_.push_back(handle);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes)) << c.node;
    EXPECT_EQ(attributes.VendorID, c.vendor) << c.node;
    EXPECT_EQ(attributes.ProductID, c.product) << c.node;
    EXPECT_EQ(attributes.VersionNumber, c.version) << c.node;
    EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle), c.productString) << c.node;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(handle, &preparsed))
        << c.node << ": " << GetLastError();
    HIDP_CAPS caps{};
    EXPECT_EQ(HidLibrary.HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, c.usagePage) << c.node;
    EXPECT_EQ(caps.Usage, c.usage) << c.node;
    freePreparsedData_(preparsed);

    BYTE report[256] = {0x00, 0x55};
    SetLastError(0);
    EXPECT_FALSE(HidLibrary.HidD_SetFeature(handle, report, sizeof report)) << c.node;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EBADF)) << c.node;
    DWORD count = 0;
    EXPECT_FALSE(ReadFile(handle, report, sizeof report, &count, nullptr)) << c.node;
  }
  EXPECT_TRUE(Bench().FeatureReports().empty());
}

TEST_F(HidClassTest, StringFitsTheGivenLengthWithOrWithoutItsTerminator) {
  const HANDLE handle = Open(2);
  constexpr ULONG Units = 12;  // "USB Receiver"
  for (const ULONG length : {2 * Units + 2, 2 * Units + 1, 2 * Units, 2 * Units - 1}) {
    WCHAR buffer[20];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    SetLastError(0);
    const bool fits = length >= 2 * Units;
    EXPECT_EQ(HidLibrary.HidD_GetProductString(handle, buffer, length), fits ? TRUE : FALSE)
        << length;
    if (fits) {
      EXPECT_EQ(std::u16string(buffer, Units), u"USB Receiver") << length;
      EXPECT_EQ(buffer[Units], length == 2 * Units + 2 ? u'\0' : u'#') << length;
      EXPECT_EQ(buffer[Units + 1], u'#') << "wrote past the given length";
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      EXPECT_EQ(buffer[0], u'#');
    }
  }

  // As the search asks: 500 bytes of a zeroed 1000-unit buffer hold 250
  // units whole; 251 do not fit.
  const HANDLE longNames = Open(8);
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, longNames), std::u16string(250, u'P'));
  SetLastError(0);
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, longNames), std::nullopt);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(HidClassTest, CapabilitiesOverTheWholeDescriptor) {
  const struct {
    int node;
    USAGE usagePage, usage;
    USHORT input, output, feature, collections;
  } cases[] = {
      {2, 0x0001, 0x0006, 9, 2, 0, 1},
      {3, 0x0001, 0x0002, 4, 0, 0, 2},
      {4, 0xFF00, 0x0021, 9, 3, 2, 3},
      {11, 0, 0, 5, 0, 0, 1},  // 4096 bytes: more than hidraw hands over in one ioctl
  };
  for (const auto& c : cases) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(Open(c.node), &preparsed)) << c.node;
    HIDP_CAPS caps{};
    EXPECT_EQ(HidLibrary.HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, c.usagePage) << c.node;
    EXPECT_EQ(caps.Usage, c.usage) << c.node;
    EXPECT_EQ(caps.InputReportByteLength, c.input) << c.node;
    EXPECT_EQ(caps.OutputReportByteLength, c.output) << c.node;
    EXPECT_EQ(caps.FeatureReportByteLength, c.feature) << c.node;
    EXPECT_EQ(caps.NumberLinkCollectionNodes, c.collections) << c.node;
    EXPECT_TRUE(freePreparsedData_(preparsed));
  }

  // A device whose descriptor ends inside an item.
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  EXPECT_FALSE(HidLibrary.HidD_GetPreparsedData(Open(6), &preparsed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EBADMSG));
  EXPECT_EQ(preparsed, nullptr);

  // Anything that is not live preparsed data of ours is refused, not read.
  PHIDP_PREPARSED_DATA freed = nullptr;
  ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(Open(2), &freed));
  ASSERT_TRUE(freePreparsedData_(freed));
  unsigned char zeros[4] = {};
  HIDP_CAPS caps{};
  for (const auto bad :
       {PHIDP_PREPARSED_DATA{}, reinterpret_cast<PHIDP_PREPARSED_DATA>(zeros), freed}) {
    EXPECT_EQ(HidLibrary.HidP_GetCaps(bad, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
    EXPECT_FALSE(freePreparsedData_(bad));
  }
}

TEST_F(HidClassTest, SetFeatureDeliversTheBytesOrSaysWhyNot) {
  std::vector<BYTE> report(256, 0);
  const BYTE pattern[] = {0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57};
  std::copy(std::begin(pattern), std::end(pattern), report.begin());
  report[255] = 0xEE;

  EXPECT_TRUE(HidLibrary.HidD_SetFeature(Open(2), report.data(), 256));
  const auto received = Bench().FeatureReports();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, "hidraw2");
  EXPECT_EQ(received[0].second, report);

  // The failure's reason is set in the library and read by the program: one
  // last error per thread, shared between them.
  const struct {
    HANDLE handle;
    DWORD error;
  } failures[] = {
      {Open(3), EPIPE},                        // the device stalls the request
      {Open(4), ENODEV},                       // the device has gone
      {HANDLE{}, EBADF},                       // a zeroed slot: never stdin
      {INVALID_HANDLE_VALUE, EBADF},           // a failed open
      {reinterpret_cast<HANDLE>(999), EBADF},  // no open descriptor
  };
  for (const auto& f : failures) {
    SetLastError(0);
    EXPECT_FALSE(HidLibrary.HidD_SetFeature(f.handle, report.data(), 256));
    EXPECT_EQ(GetLastError(), f.error) << reinterpret_cast<std::intptr_t>(f.handle);
  }
  EXPECT_EQ(Bench().FeatureReports().size(), 1u);
}

// Each query, through a handle that is no open device, with good arguments
// and with none: the handle is what is wrong, whatever else is.
TEST_F(HidClassTest, QueriesRefuseAHandleThatIsNoOpenDevice) {
  const HANDLE closed = Open(2);
  handles_.pop_back();
  ASSERT_TRUE(CloseHandle(closed));
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  WCHAR text[100] = {};
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ULONG buffers = 0;
  for (const HANDLE handle : {HANDLE{}, INVALID_HANDLE_VALUE, closed}) {
    for (const bool given : {true, false}) {
      const std::function<BOOLEAN()> queries[] = {
          [&] { return HidLibrary.HidD_GetAttributes(handle, given ? &attributes : nullptr); },
          [&] {
            return HidLibrary.HidD_GetManufacturerString(handle, given ? text : nullptr, 200);
          },
          [&] { return HidLibrary.HidD_GetProductString(handle, given ? text : nullptr, 200); },
          [&] { return getSerialNumber_(handle, given ? text : nullptr, 200); },
          [&] { return HidLibrary.HidD_GetPreparsedData(handle, given ? &preparsed : nullptr); },
          [&] { return HidLibrary.HidD_GetNumInputBuffers(handle, given ? &buffers : nullptr); },
      };
      for (std::size_t query = 0; query < std::size(queries); ++query) {
        SetLastError(0);
        EXPECT_FALSE(queries[query]()) << query << " " << handle << " " << given;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(EBADF))
            << query << " " << handle << " " << given;
      }
    }
  }
}

TEST_F(HidClassTest, DeviceThatVanishedWhileOpen) {
  const HANDLE handle = Open(2);
  // Found once while it is there, so that what the library keeps of the
  // device's place cannot hide that it went.
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetProductString, handle), u"USB Receiver");
  Bench().RemoveDevice(2);
  BYTE report[8] = {};
  EXPECT_FALSE(HidLibrary.HidD_SetFeature(handle, report, sizeof report));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODEV));
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  EXPECT_FALSE(HidLibrary.HidD_GetAttributes(handle, &attributes));
  for (const auto query : {HidLibrary.HidD_GetManufacturerString, HidLibrary.HidD_GetProductString,
                           getSerialNumber_}) {
    EXPECT_EQ(DeviceString(query, handle), std::nullopt);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODEV));
  }
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  EXPECT_FALSE(HidLibrary.HidD_GetPreparsedData(handle, &preparsed));
  ULONG buffers = 0;
  SetLastError(0);
  EXPECT_FALSE(HidLibrary.HidD_GetNumInputBuffers(handle, &buffers));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENODEV));
}

// What the library keeps of a handle is the handle's alone: a later handle
// that gets the same descriptor is another device's, and is answered so.
TEST_F(HidClassTest, HandleThatReusesADescriptorIsLookedUpAfresh) {
  const HANDLE first = Open(2);
  handles_.pop_back();
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, first), u"Logitech");
  ASSERT_TRUE(CloseHandle(first));
  const HANDLE second = Open(4);
  ASSERT_EQ(second, first) << "the descriptor was not reused";
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, second), u"Gerät ©");
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  ASSERT_TRUE(HidLibrary.HidD_GetAttributes(second, &attributes));
  EXPECT_EQ(attributes.VersionNumber, 0x0002);
}

// A read of the device tree that fails for want of a descriptor is that
// failure: not "no such string", not version 0, and nothing of it is kept
// for the handle's later queries.
TEST_F(HidClassTest, FailedTreeReadIsThatFailureAndIsNotKept) {
  const HANDLE handle = Open(2);
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  {
    DescriptorsExhausted exhausted;
    SetLastError(0);
    EXPECT_FALSE(HidLibrary.HidD_GetAttributes(handle, &attributes));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EMFILE));
    for (const auto query :
         {HidLibrary.HidD_GetManufacturerString, HidLibrary.HidD_GetProductString}) {
      SetLastError(0);
      EXPECT_EQ(DeviceString(query, handle), std::nullopt);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(EMFILE));
    }
  }
  ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes));
  EXPECT_EQ(attributes.VersionNumber, 0x1201);
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, handle), u"Logitech");
}

// Misuse of the library's handles fails or answers for what the handle is
// now, never for what it was.
TEST_F(HidClassTest, StaleHandlesNeverAnswerForAnotherObject) {
  // Preparsed data freed and a new one made, perhaps where the old one was.
  PHIDP_PREPARSED_DATA freed = nullptr, live = nullptr;
  ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(Open(2), &freed));
  ASSERT_TRUE(freePreparsedData_(freed));
  ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(Open(4), &live));
  HIDP_CAPS caps{};
  EXPECT_EQ(HidLibrary.HidP_GetCaps(freed, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
  EXPECT_FALSE(freePreparsedData_(freed));
  ASSERT_EQ(HidLibrary.HidP_GetCaps(live, &caps), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(caps.UsagePage, 0xFF00);
  EXPECT_TRUE(freePreparsedData_(live));

  // A handle's descriptor replaced behind the library's back (dup2) by one
  // open on another device: the answers are that device's.
  const HANDLE handle = Open(2);
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, handle), u"Logitech");
  const int other = open(NodePath(4).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(dup2(other, static_cast<int>(reinterpret_cast<std::intptr_t>(handle))),
            static_cast<int>(reinterpret_cast<std::intptr_t>(handle)));
  close(other);
  EXPECT_EQ(DeviceString(HidLibrary.HidD_GetManufacturerString, handle), u"Gerät ©");
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  ASSERT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes));
  EXPECT_EQ(attributes.ProductID, 0x0001);
  EXPECT_EQ(attributes.VersionNumber, 0x0002);
}

// The tree's copy of a 4096-byte descriptor (read from the tree, as no ioctl
// hands over that many) is shorter than the device says: a short read, while
// the device is still there.
TEST_F(HidClassTest, ShortDescriptorInTheTreeIsAShortRead) {
  const HANDLE handle = Open(11);
  const std::string tree = WorkDir() + "/short-tree";
  const std::string hid = tree + "/devices/bench/0003:1209:0005.0001";
  std::filesystem::create_directories(hid + "/hidraw/hidraw11");
  std::filesystem::create_directories(tree + "/class/hidraw");
  std::filesystem::create_directory_symlink(
      "../../devices/bench/0003:1209:0005.0001/hidraw/hidraw11", tree + "/class/hidraw/hidraw11");
  std::ofstream(hid + "/report_descriptor") << "\xC0";
  const std::string benchTree = std::getenv("HIDBENCH_SYSFS");
  setenv("HIDBENCH_SYSFS", tree.c_str(), 1);
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  SetLastError(0);
  EXPECT_FALSE(HidLibrary.HidD_GetPreparsedData(handle, &preparsed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EIO));
  setenv("HIDBENCH_SYSFS", benchTree.c_str(), 1);
}

TEST_F(HidClassTest, OpenFailuresCarryTheSystemText) {
  const struct {
    int node;
    DWORD error;
    const char* text;
  } cases[] = {
      {5, EACCES, "Permission denied"},          // the device refuses to be opened
      {9, ENOENT, "No such file or directory"},  // no such node
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateFileA(NodePath(c.node).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    const DWORD error = GetLastError();
    EXPECT_EQ(error, c.error);
    LPSTR text = nullptr;
    EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                             error, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text), 0, nullptr),
              0u);
    EXPECT_STREQ(text, c.text);
    LocalFree(text);
  }
}

TEST_F(HidClassTest, RepeatedQueriesLeaveNothingBehind) {
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
  };
  const auto before = openDescriptors();
  for (int round = 0; round < 50; ++round) {
    for (const int node : {2, 3, 4}) {
      const HANDLE handle =
          CreateFileA(NodePath(node).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(handle, INVALID_HANDLE_VALUE);
      HIDD_ATTRIBUTES attributes{};
      attributes.Size = sizeof attributes;
      EXPECT_TRUE(HidLibrary.HidD_GetAttributes(handle, &attributes));
      DeviceString(HidLibrary.HidD_GetManufacturerString, handle);
      EXPECT_TRUE(DeviceString(HidLibrary.HidD_GetProductString, handle));
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(handle, &preparsed));
      EXPECT_TRUE(freePreparsedData_(preparsed));
      ASSERT_TRUE(CloseHandle(handle));
    }
  }
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
