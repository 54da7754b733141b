// DeviceTable: the transposed table of what a search found.
//
// Column 0 carries the row labels and row 0 the column numbers; column n
// (1 to 8) describes device slot n - 1, one property per row. Cells hold UTF-8
// text and are addressed column first. The table knows nothing of any view: a
// view registers a listener and is told of every write.
#pragma once

#include <array>
#include <functional>
#include <string>

class DeviceTable {
 public:
  static constexpr int ColCount = 10;
  static constexpr int RowCount = 20;

  using ChangeListener = std::function<void(int col, int row)>;

  // The cell's text; empty for a cell never written or outside the table.
  const std::string& Cell(int col, int row) const;

  // Replaces the cell's text and tells the listener. Writes outside the table
  // are ignored.
  void SetCell(int col, int row, std::string text);

  int ColumnCount() const { return ColCount; }

  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

 private:
  static bool Contains(int col, int row) {
    return col >= 0 && col < ColCount && row >= 0 && row < RowCount;
  }

  std::array<std::array<std::string, RowCount>, ColCount> cells_{};
  ChangeListener listener_;
};

// The rows a device column holds.
enum DeviceTableRow : int {
  RowNumber = 0,
  RowPath = 1,
  RowVendorId = 2,
  RowProductId = 3,
  RowInputReportLength = 4,
  RowOutputReportLength = 5,
  RowFeatureReportLength = 6,
  RowManufacturer = 7,
  RowProduct = 8,
};

// Writes the row labels into column 0 and numbers row 0 from 1 up to the last
// column.
void LabelDeviceTable(DeviceTable& table);
