/*
 * Turns a grid's layout into plain values: a shape without negative counts, size lists of full
 * length, and the line flags for a cell.
 */
#include "platform/widgets/grid_settings.h"

#include <algorithm>

GridShape LayoutGridShape(const GridLayout& grid) {
  return {std::max(grid.colCount, 0), std::max(grid.rowCount, 0), std::max(grid.fixedCols, 0),
          std::max(grid.fixedRows, 0)};
}

std::vector<int> LayoutGridSizes(const std::vector<int>& given, int count, int defaultSize) {
  std::vector<int> sizes(std::max(count, 0));
  // With given {40}, count 3 and default 64 this yields {40, 64, 64}; surplus entries are ignored.
  for (int i = 0; i < count; ++i)
    sizes[i] = i < static_cast<int>(given.size()) ? given[i] : defaultSize;
  return sizes;
}

CellLines LinesAfterCell(unsigned options, bool fixed) {
  return {(options & (fixed ? goFixedVertLine : goVertLine)) != 0,
          (options & (fixed ? goFixedHorzLine : goHorzLine)) != 0};
}
