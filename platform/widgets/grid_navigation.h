// How the user moves a string grid's current cell and stretches its selected
// range, without any toolkit: which cell a key or a wheel step leads to, and
// the current cell with the far corner of the range. A backend asks it where
// to go, raises OnSelectCell, and moves the cursor only when the handler lets
// it.
#pragma once

#include "platform/widgets/controls.h"

struct GridCell {
  int col = 0;
  int row = 0;
  bool operator==(const GridCell&) const = default;
};

// The grid's cells: the fixed columns on the left and rows at the top never
// become current.
struct GridShape {
  int colCount = 0;
  int rowCount = 0;
  int fixedCols = 0;
  int fixedRows = 0;

  bool IsMovable(GridCell cell) const;
  // The nearest cell that can become current.
  GridCell Clamp(GridCell cell) const;
};

enum class GridKey { Left, Right, Up, Down, Home, End, PageUp, PageDown };

// Where a key moves the current cell, never off the movable cells. Home and
// End go to the first and last movable column of the row, with Control to the
// first and last movable cell of the grid; Page Up and Page Down move by
// pageRows rows (what the view shows whole, at least one).
GridCell KeyTarget(const GridShape& shape, GridCell current, GridKey key, bool control,
                   int pageRows);

// Where one wheel step moves the current cell: one row down (towards the user,
// step > 0) or up, never off the movable rows.
GridCell WheelTarget(const GridShape& shape, GridCell current, int step);

// The current cell and the far corner of the selected range (the anchor),
// starting together on the first movable cell.
class GridCursor {
 public:
  explicit GridCursor(const GridShape& shape);

  GridCell Current() const { return current_; }
  GridCell Anchor() const { return anchor_; }
  // Both corners, column first, smaller corner first.
  GridRect Selection() const;
  bool IsSelected(GridCell cell) const;

  // Makes the cell current; the anchor follows unless keepAnchor.
  void MoveTo(GridCell cell, bool keepAnchor);
  // Moves the anchor only: a drag or a Shift+press stretches the range.
  void StretchTo(GridCell cell);

 private:
  GridShape shape_;
  GridCell current_;
  GridCell anchor_;
};
