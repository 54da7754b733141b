// The search and a send through Windows' own services and hid.dll, with the
// devices the system has. Under Wine those are its two virtual HID devices, a
// mouse and a keyboard (vendor 0x845E), which take no feature reports. On a
// real Windows machine the devices are whatever is plugged in, so the test
// skips there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "commands/device_selection.h"
#include "commands/pattern_feature_reports.h"
#include "hid/hid_library.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"
#include "tests/inventory/recording_view.h"
#include "tests/support/running_under_wine.h"

namespace {

using testing::IsEmpty;

constexpr const char* WineVendorId = "33886";  // 0x845E

struct WineDevice {
  const char* product;
  const char* name;
};
// By product ID, as Wine's bus driver numbers them.
const std::map<std::string, WineDevice> WineDevices = {
    {"1", {"1", "Wine HID mouse"}},
    {"2", {"2", "Wine HID keyboard"}},
};

class SearchOnWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_UNDER_WINE();
    DeviceHandles.fill(nullptr);
    CurrentDevice = 0;
    ASSERT_TRUE(BindHidLibrary().SearchEnabled);
    LabelDeviceTable(view.table);
    journal.clear();
  }

  void TearDown() override {
    for (HANDLE& handle : DeviceHandles)
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    DeviceHandles.fill(nullptr);
    UnbindHidLibrary();
  }

  std::vector<std::string> journal;
  RecordingView view{journal};
};

// The columns that describe Wine's own devices; the host's devices that Wine's
// bus drivers may pass on (game controllers, say) fill others.
std::vector<int> WineColumns(const DeviceTable& table) {
  std::vector<int> columns;
  for (int column = 1; column <= MaxDeviceSlots; ++column)
    if (table.Cell(column, RowVendorId) == WineVendorId) columns.push_back(column);
  return columns;
}

TEST_F(SearchOnWindowsTest, FindsWinesMouseAndKeyboardAndFillsTheirColumns) {
  SearchDevices(view);

  EXPECT_THAT(view.boxes, IsEmpty());
  // The class driver's default number of input buffers, as on Windows.
  EXPECT_EQ(view.status, "32");
  EXPECT_EQ(view.current, "Работаем с устройством №  0");
  EXPECT_EQ(CurrentDevice, 0);

  const std::vector<int> columns = WineColumns(view.table);
  std::vector<std::string> names;
  for (const int column : columns) {
    SCOPED_TRACE("column " + std::to_string(column));
    const DeviceTable& table = view.table;
    EXPECT_EQ(table.Cell(column, RowNumber), std::to_string(column));
    const auto device = WineDevices.find(table.Cell(column, RowProductId));
    ASSERT_NE(device, WineDevices.end()) << table.Cell(column, RowProductId);
    names.push_back(table.Cell(column, RowProduct));
    EXPECT_EQ(table.Cell(column, RowProduct), device->second.name);
    EXPECT_EQ(table.Cell(column, RowManufacturer), "The Wine Project");

    // \\?\hid#vid_845e&pid_0001#<instance>#{4d1e55b2-f16f-11cf-88cb-001111000030}
    const std::regex path(R"(\\\\\?\\hid#vid_845e&pid_000)" + std::string(device->second.product) +
                              R"(#.+#\{4d1e55b2-f16f-11cf-88cb-001111000030\})",
                          std::regex::icase);
    EXPECT_TRUE(std::regex_match(table.Cell(column, RowPath), path)) << table.Cell(column, RowPath);

    // Input reports carry the report ID byte and at least one more; neither
    // device has output or feature reports.
    EXPECT_GE(std::stoi(table.Cell(column, RowInputReportLength)), 2);
    EXPECT_EQ(table.Cell(column, RowOutputReportLength), "0");
    EXPECT_EQ(table.Cell(column, RowFeatureReportLength), "0");

    const HANDLE slot = DeviceHandles[column - 1];
    EXPECT_NE(slot, nullptr);
    EXPECT_NE(slot, INVALID_HANDLE_VALUE);
  }
  EXPECT_THAT(names, testing::UnorderedElementsAre("Wine HID mouse", "Wine HID keyboard"));

  // The labels stay as they were.
  EXPECT_EQ(view.table.Cell(0, RowNumber), "   №");
  EXPECT_EQ(view.table.Cell(9, RowNumber), "9");
}

TEST_F(SearchOnWindowsTest, SendToADeviceWithoutFeatureReportsFails) {
  SearchDevices(view);
  const std::vector<int> columns = WineColumns(view.table);
  ASSERT_EQ(columns.size(), 2u);

  for (const int column : columns) {
    SelectDevice(view, column);
    EXPECT_EQ(view.current, "Работаем с устройством № " + std::to_string(column));
    for (const TestPattern pattern : {TestPattern::Send55, TestPattern::SendAA}) {
      view.status.clear();
      SendTestFeatureReport(view, pattern);
      EXPECT_EQ(view.status, " ЗАПРОС НЕ ПРОШЕЛ !!! ") << "column " << column;
    }
  }
  EXPECT_THAT(view.boxes, IsEmpty());
}

// The search gives each setup record the size of its structure. The real API
// takes exactly the sizes of its own word size: the 32-bit records are packed
// (the interface detail is 5 bytes), the 64-bit ones aligned to 8.
TEST_F(SearchOnWindowsTest, SetupRecordsHaveTheSizesTheSystemTakesForThisWordSize) {
  struct RecordSizes {
    DWORD detail;
    DWORD interfaceData;
    DWORD deviceData;
  };
  const RecordSizes bits32{5, 28, 28};
  const RecordSizes bits64{8, 32, 32};
  const RecordSizes& mine = sizeof(void*) == 8 ? bits64 : bits32;
  const RecordSizes& other = sizeof(void*) == 8 ? bits32 : bits64;
  EXPECT_EQ(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), mine.detail);
  EXPECT_EQ(sizeof(SP_DEVICE_INTERFACE_DATA), mine.interfaceData);
  EXPECT_EQ(sizeof(SP_DEVINFO_DATA), mine.deviceData);

  GUID hidGuid{};
  HidLibrary.HidD_GetHidGuid(&hidGuid);
  const HDEVINFO set =
      SetupDiGetClassDevsA(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  const auto interfaceAccepted = [&](DWORD size) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = size;
    return SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, 0, &data) != FALSE;
  };
  EXPECT_TRUE(interfaceAccepted(mine.interfaceData));
  EXPECT_FALSE(interfaceAccepted(other.interfaceData));

  const auto deviceAccepted = [&](DWORD size) {
    alignas(8) char buffer[64] = {};  // room for either word size's record
    auto* device = reinterpret_cast<PSP_DEVINFO_DATA>(buffer);
    device->cbSize = size;
    return SetupDiEnumDeviceInfo(set, 0, device) != FALSE;
  };
  EXPECT_TRUE(deviceAccepted(mine.deviceData));
  EXPECT_FALSE(deviceAccepted(other.deviceData));

  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, 0, &data));
  const auto detailAccepted = [&](DWORD size) {
    alignas(8) char buffer[1024] = {};
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer);
    detail->cbSize = size;
    return SetupDiGetDeviceInterfaceDetailA(set, &data, detail, sizeof(buffer), nullptr, nullptr) !=
           FALSE;
  };
  EXPECT_TRUE(detailAccepted(mine.detail));
  EXPECT_FALSE(detailAccepted(other.detail));
  SetupDiDestroyDeviceInfoList(set);
}

}  // namespace
