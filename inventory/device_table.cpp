/*
 * Stores cell text and reports each accepted write to the listener. The labels go through the same
 * path, so a listener registered before labelling hears of them too.
 */
#include "inventory/device_table.h"

const std::string& DeviceTable::Cell(int col, int row) const {
  // Outlives the call, so the returned reference stays valid for a cell outside the table.
  static const std::string empty;
  return Contains(col, row) ? cells_[col][row] : empty;
}

void DeviceTable::SetCell(int col, int row, std::string text) {
  if (!Contains(col, row)) return;
  cells_[col][row] = std::move(text);
  // Called after the store, so a listener that reads the cell gets the new text.
  if (listener_) listener_(col, row);
}

void LabelDeviceTable(DeviceTable& table) {
  table.SetCell(0, RowPath, "Имена устройств");
  table.SetCell(0, RowNumber, "   №");
  table.SetCell(0, RowVendorId, " VendorID ");
  table.SetCell(0, RowProductId, " ProductID ");
  table.SetCell(0, RowInputReportLength, " InpReportLength");
  table.SetCell(0, RowOutputReportLength, " OutputReportLength");
  table.SetCell(0, RowFeatureReportLength, " FeatureReportLength");
  table.SetCell(0, RowManufacturer, " Manufacturer string");
  table.SetCell(0, RowProduct, " Product string");
  // The count is read anew at each step, as a grid's column count would be.
  for (int n = 1; n < table.ColumnCount(); ++n) table.SetCell(n, RowNumber, std::to_string(n));
}
