// What every backend takes from a string grid's layout in the same way: the
// grid's shape, its column widths and row heights, the lines it draws and
// their colour.
#pragma once

#include <vector>

#include "platform/widgets/form_layout.h"
#include "platform/widgets/grid_navigation.h"

// The lines between cells, fixed or not.
inline constexpr Color GridLineColor{Color::System::None, 160, 160, 160};

// The layout's counts, none below 0.
GridShape LayoutGridShape(const GridLayout& grid);

// A size per column (row) at the layout's density: the layout's own list, or
// the default where it gives none.
std::vector<int> LayoutGridSizes(const std::vector<int>& given, int count, int defaultSize);

// Which of the lines after a cell the options draw: the one on its right and
// the one below it.
struct CellLines {
  bool right = true;
  bool below = true;
};
CellLines LinesAfterCell(unsigned options, bool fixed);
