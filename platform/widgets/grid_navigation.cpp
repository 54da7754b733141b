/*
 * Works out which cell a key or wheel step leads to, and tracks the current cell and the selected
 * range. KeyTarget and WheelTarget only compute a cell and change nothing; GridCursor's MoveTo and
 * StretchTo change the state. Both sides clamp to the movable cells, so a step past an edge stays
 * at the edge.
 */
#include "platform/widgets/grid_navigation.h"

#include <algorithm>

bool GridShape::IsMovable(GridCell cell) const {
  return cell.col >= fixedCols && cell.col < colCount && cell.row >= fixedRows &&
         cell.row < rowCount;
}

GridCell GridShape::Clamp(GridCell cell) const {
  // A grid without movable cells keeps its first one after the fixed ones.
  const int lastCol = std::max(colCount - 1, fixedCols);
  // std::clamp needs a low bound no greater than the high one: with one row, itself fixed,
  // rowCount - 1 is 0 and the maximum raises it to 1.
  const int lastRow = std::max(rowCount - 1, fixedRows);
  return {std::clamp(cell.col, fixedCols, lastCol), std::clamp(cell.row, fixedRows, lastRow)};
}

GridCell KeyTarget(const GridShape& shape, GridCell current, GridKey key, bool control,
                   int pageRows) {
  // A view too short for one whole row still pages by one.
  const int page = std::max(pageRows, 1);
  GridCell target = current;
  switch (key) {
    case GridKey::Left:
      --target.col;
      break;
    case GridKey::Right:
      ++target.col;
      break;
    case GridKey::Up:
      --target.row;
      break;
    case GridKey::Down:
      ++target.row;
      break;
    case GridKey::Home:
      target.col = shape.fixedCols;
      if (control) target.row = shape.fixedRows;
      break;
    case GridKey::End:
      target.col = shape.colCount - 1;
      if (control) target.row = shape.rowCount - 1;
      break;
    case GridKey::PageUp:
      target.row -= page;
      break;
    case GridKey::PageDown:
      target.row += page;
      break;
  }
  // The cases above may overshoot: Left from the first movable column gives a fixed one, and this
  // brings it back.
  return shape.Clamp(target);
}

GridCell WheelTarget(const GridShape& shape, GridCell current, int step) {
  // Only the sign of the step counts, so 3 moves one row, as 1 does.
  return shape.Clamp({current.col, current.row + (step > 0 ? 1 : step < 0 ? -1 : 0)});
}

GridCursor::GridCursor(const GridShape& shape)
    : shape_(shape), current_(shape.Clamp({shape.fixedCols, shape.fixedRows})), anchor_(current_) {}

GridRect GridCursor::Selection() const {
  // The anchor may lie on any side of the current cell, so the corners are sorted here: current
  // (2, 5) and anchor (4, 3) give columns 2 to 4, rows 3 to 5.
  return {std::min(current_.col, anchor_.col), std::min(current_.row, anchor_.row),
          std::max(current_.col, anchor_.col), std::max(current_.row, anchor_.row)};
}

bool GridCursor::IsSelected(GridCell cell) const {
  const GridRect range = Selection();
  return cell.col >= range.left && cell.col <= range.right && cell.row >= range.top &&
         cell.row <= range.bottom;
}

void GridCursor::MoveTo(GridCell cell, bool keepAnchor) {
  current_ = shape_.Clamp(cell);
  // Keeping the anchor makes the range span from it to the new current cell; otherwise the
  // selection shrinks to that one cell.
  if (!keepAnchor) anchor_ = current_;
}

void GridCursor::StretchTo(GridCell cell) {
  // Here the far corner moves and the current cell stays, the reverse of MoveTo with keepAnchor.
  anchor_ = shape_.Clamp(cell);
}
