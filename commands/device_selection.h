// Choosing the device to test by selecting a cell of its column.
#pragma once

#include <cstdint>

#include "inventory/operator_view.h"

// What a selection of a cell in `column` does: names the column in the
// current-device line (by the number in its row 0) and makes its slot current.
// It checks nothing: the last table column makes CurrentDevice name no slot,
// and the send commands deal with that.
void SelectDevice(OperatorView& view, std::int32_t column);
