// A search, as the window runs it, through the real platform and libhid.so
// over every HID device of the kernel bench.
#include <gmock/gmock.h>

#include "hid/hid_services.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"
#include "tests/inventory/recording_view.h"
#include "tests/tools/kernel_bench/kernel_bench_test.h"

namespace {

class SearchOnKernelTest : public KernelBenchTest {
 protected:
  void TearDown() override {
    for (HANDLE& handle : DeviceHandles)
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    DeviceHandles.fill(nullptr);
    KernelBenchTest::TearDown();
  }
};

TEST_F(SearchOnKernelTest, FindsQemuAndUhidDevices) {
  const auto devices = CreateDevices(UhidDevicesJson());
  ASSERT_EQ(devices.size(), 3u);
  // QEMU's four come first: the kernel numbered them at boot.
  ASSERT_EQ(kbench::HidrawNodes().size(), 7u);

  std::vector<std::string> journal;
  RecordingView view{journal};
  SearchDevices(view);

  // Column, vendor, product, manufacturer, product string, input length.
  const std::vector<std::vector<std::string>> expected = {
      {"1", "1575", "1", "QEMU", "QEMU USB Keyboard", "9"},
      {"2", "1575", "1", "QEMU", "QEMU USB Mouse", "5"},
      {"3", "1575", "1", "QEMU", "QEMU USB Tablet", "7"},
      {"4", "1386", "0", "QEMU", "Wacom PenPartner", "8"},
      {"5", "4617", "1", "", "Prüfstand 𝄞", "9"},
      {"6", "32903", "65534", "", "BT Pad", "4"},
      {"7", "1267", "10812", "", "Full Size", "5"},
  };
  for (const auto& column : expected) {
    const int c = std::stoi(column[0]);
    SCOPED_TRACE("column " + column[0]);
    EXPECT_EQ(view.table.Cell(c, 0), column[0]);
    EXPECT_EQ(view.table.Cell(c, 1), "/dev/hidraw" + std::to_string(c - 1));
    EXPECT_EQ(view.table.Cell(c, 2), column[1]);
    EXPECT_EQ(view.table.Cell(c, 3), column[2]);
    EXPECT_EQ(view.table.Cell(c, 7), column[3]);
    EXPECT_EQ(view.table.Cell(c, 8), column[4]);
    EXPECT_EQ(view.table.Cell(c, 4), column[5]);
  }
  // One box for each device without a manufacturer string, nothing else.
  EXPECT_THAT(view.boxes,
              testing::ElementsAre("не удалось получить информацию о производителе устройства",
                                   "не удалось получить информацию о производителе устройства",
                                   "не удалось получить информацию о производителе устройства"));
  EXPECT_EQ(view.status, "64");
  EXPECT_EQ(view.current, "Работаем с устройством №  0");
}

}  // namespace
