/*
 * Checks the table that holds the device texts: a fixed grid, empty at first, into which
 * LabelDeviceTable puts row names in column 0 and numbers in row 0. Writes inside the grid can be
 * read back and reach the change listener; those outside it are dropped, and reads there give an
 * empty string.
 */
#include "inventory/device_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DeviceTableTest, UnlabelledTableIsEmptyEverywhere) {
  DeviceTable table;
  for (int col = 0; col < DeviceTable::ColCount; ++col)
    for (int row = 0; row < DeviceTable::RowCount; ++row)
      EXPECT_EQ(table.Cell(col, row), "") << col << "," << row;
}

TEST(DeviceTableTest, LabelsAreExactAndColumnsNumberedOneToNine) {
  DeviceTable table;
  LabelDeviceTable(table);

  const char* labels[] = {"   №",
                          "Имена устройств",
                          " VendorID ",
                          " ProductID ",
                          " InpReportLength",
                          " OutputReportLength",
                          " FeatureReportLength",
                          " Manufacturer string",
                          " Product string"};
  for (int row = 0; row < 9; ++row) EXPECT_EQ(table.Cell(0, row), labels[row]) << row;
  // Names the sign by its code point, so a look-alike character in the list above would not pass.
  EXPECT_EQ(table.Cell(0, 0), "   \u2116");
  for (int col = 1; col < DeviceTable::ColCount; ++col)
    EXPECT_EQ(table.Cell(col, 0), std::to_string(col));

  // Nothing else is written: device cells and rows 9 to 19 stay empty.
  for (int col = 0; col < DeviceTable::ColCount; ++col)
    for (int row = 1; row < DeviceTable::RowCount; ++row)
      if (col != 0 || row > 8) {
        EXPECT_EQ(table.Cell(col, row), "") << col << "," << row;
      }
}

TEST(DeviceTableTest, WritesAreReadBackAndReported) {
  DeviceTable table;
  std::vector<std::pair<int, int>> changes;
  // The listener is set before the first write, because it hears of changes only as they happen.
  table.SetChangeListener([&](int col, int row) { changes.emplace_back(col, row); });

  table.SetCell(3, 7, "Gerät ©");
  table.SetCell(3, 7, "second");
  table.SetCell(10, 0, "outside");  // ignored, and not reported
  table.SetCell(0, -1, "outside");

  EXPECT_EQ(table.Cell(3, 7), "second");
  EXPECT_EQ(table.Cell(10, 0), "");
  EXPECT_EQ(table.Cell(-1, 3), "");
  // Two writes to one cell give two reports: they are not merged.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{3, 7}, {3, 7}}));
}

}  // namespace
