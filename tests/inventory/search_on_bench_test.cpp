// The search through the real platform and libhid.so, over virtual devices.
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"
#include "tests/inventory/recording_view.h"
#include "tests/support/virtual_bench_test.h"

namespace {

constexpr const char* Keyboard =
    "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 "
    "75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A "
    "FF 00 81 00 C0";

std::string EightDevices() {
  std::string json = "[";
  for (int node = 0; node < 8; ++node) {
    json += std::string(node ? "," : "") + R"({"bus": "usb", "vendor_id": "0x046D",
        "product_id": ")" +
            std::to_string(0xC520 + node) +
            R"(", "manufacturer": "Logitech", "product": "USB Receiver",
        "report_descriptor": ")" +
            Keyboard + R"("})";
  }
  return json + "]";
}

int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the directory's own
}

class SearchOnBenchTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    DeviceHandles.fill(nullptr);
    CurrentDevice = 0;
  }

  void TearDown() override {
    for (HANDLE& handle : DeviceHandles)
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    DeviceHandles.fill(nullptr);
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }

  std::vector<std::string> journal;
  RecordingView view{journal};
};

TEST_F(SearchOnBenchTest, RepeatedSearchesKeepOnlyTheSlotHandlesOpen) {
  if (!StartBench(EightDevices())) return;
  ASSERT_TRUE(BindHidLibrary().SearchEnabled);
  ASSERT_NE(HidLibrary.HidD_FreePreparsedData, nullptr);
  const int before = OpenDescriptors();

  for (int search = 0; search < 1000; ++search) {
    journal.clear();
    SearchDevices(view);
    ASSERT_THAT(view.boxes, testing::IsEmpty()) << "search " << search;
  }

  EXPECT_EQ(OpenDescriptors(), before + MaxDeviceSlots);
  for (int slot = 0; slot < MaxDeviceSlots; ++slot) {
    EXPECT_EQ(view.table.Cell(slot + 1, 2), "1133");
    EXPECT_EQ(view.table.Cell(slot + 1, 3), std::to_string(0xC520 + slot));
  }
}

}  // namespace
