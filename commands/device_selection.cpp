/*
 * Turns a selected table column into the current slot: column 3 gives slot 2.
 */
#include "commands/device_selection.h"

#include "inventory/device_slots.h"

void SelectDevice(OperatorView& view, std::int32_t column) {
  view.SetCurrentDeviceText("Работаем с устройством № " + view.Table().Cell(column, RowNumber));
  CurrentDevice = column - 1;
}
