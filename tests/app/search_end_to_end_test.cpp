// The search command, from the click to what the grid shows.
#include <gmock/gmock.h>

#include <array>
#include <map>

#include "inventory/device_slots.h"
#include "tests/app/window_on_bench.h"

namespace {

using SearchEndToEndTest = WindowOnBenchTest;

TEST_F(SearchEndToEndTest, SearchShowsEveryDeviceAndOneBoxPerFailure) {
  Click(form_->Button2);

  EXPECT_THAT(boxes_, testing::ElementsAre(
                          // hidraw2: Bluetooth names no manufacturer
                          "не удалось получить информацию о производителе устройства",
                          // hidraw4 denies opening; nothing more is asked of it
                          "не удалось открыть устройство"));

  // Rows 2 to 8 of each column; an empty text is a cell the search must not
  // have written.
  const std::map<int, std::array<std::string, 7>> columns = {
      {1, {"1133", "49948", "9", "2", "0", "Logitech", "USB Keyboard"}},
      {2, {"5824", "1503", "9", "3", "2", "Bench Instruments", "Gerät © №2"}},
      {3, {"1118", "2326", "4", "0", "0", "", "Bluetooth Mouse"}},
      {4, {"1049", "32770", "0", "0", "244", "Bench Displays", "Monitor Controls"}},
      {5, {"", "", "", "", "", "", ""}},
      {6, {"1240", "63", "0", "0", "9", "Bench Instruments", "Small Feature Device"}},
  };
  for (int col = 1; col <= 9; ++col) {
    SCOPED_TRACE("column " + std::to_string(col));
    EXPECT_EQ(Shown(col, 0), std::to_string(col));
    const auto device = columns.find(col);
    EXPECT_EQ(Shown(col, 1), device == columns.end() ? "" : DevicePath(col - 1));
    for (int row = 2; row <= 8; ++row)
      EXPECT_EQ(Shown(col, row), device == columns.end() ? "" : device->second[row - 2])
          << "row " << row;
    for (int row = 9; row < 20; ++row) EXPECT_EQ(Shown(col, row), "") << "row " << row;
  }

  EXPECT_EQ(form_->StaticText1->Caption(), "64");
  EXPECT_EQ(form_->StaticText3->Caption(), "Работаем с устройством №  0");
  EXPECT_EQ(CurrentDevice, 0);
  EXPECT_EQ(DeviceHandles[4], INVALID_HANDLE_VALUE);
  for (int slot : {0, 1, 2, 3, 5}) {
    EXPECT_NE(DeviceHandles[slot], nullptr) << "slot " << slot;
    EXPECT_NE(DeviceHandles[slot], INVALID_HANDLE_VALUE) << "slot " << slot;
  }
  EXPECT_EQ(DeviceHandles[6], nullptr);
  EXPECT_EQ(DeviceHandles[7], nullptr);
  EXPECT_THAT(Received(), testing::IsEmpty());
}

}  // namespace
