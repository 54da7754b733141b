/*
 * Runs the program's handlers behind the exception guard.
 */
#include "platform/widgets/controls.h"

#include "platform/widgets/escaped_exception.h"

void Button::RaiseClick() {
  if (OnClick) RunEventHandler([&] { OnClick(this); });
}

bool StringGrid::RaiseSelectCell(int col, int row) {
  // Stays true without a handler, or when one throws before clearing it.
  bool canSelect = true;
  if (OnSelectCell) RunEventHandler([&] { OnSelectCell(this, col, row, canSelect); });
  return canSelect;
}
