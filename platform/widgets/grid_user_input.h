// What the user's mouse, keys and wheel do to a string grid, for every
// backend: the rules of StringGrid (controls.h) on a GridCursor, with
// OnSelectCell asked before the current cell moves and the range-select
// option honoured (without it every move selects one cell). A backend turns
// its toolkit's events into these calls and shows the outcome in the two
// hooks.
#pragma once

#include "platform/widgets/grid_navigation.h"

class GridUserInput {
 public:
  // One notch of a mouse wheel, in the units both toolkits report.
  static constexpr int WheelStep = 120;

  GridUserInput(const GridShape& shape, unsigned options);
  virtual ~GridUserInput() = default;

  const GridShape& CellShape() const { return shape_; }
  const GridCursor& Cursor() const { return cursor_; }
  bool RangeSelect() const { return rangeSelect_; }

  // A left press on a cell, not the second press of a double click. Returns
  // whether a drag over the cells starts (not on a refused or fixed cell).
  bool Press(GridCell cell, bool shift);
  // The pointer, with the button held since Press, over a cell: stretches the
  // range there.
  void DragTo(GridCell cell);
  // A key that moves the current cell; pageRows is what the view shows whole.
  void Key(GridKey key, bool control, bool shift, int pageRows);
  // The wheel turned by delta (WheelStep a notch, positive away from the
  // user); part of a notch is kept for the next turn.
  void Wheel(int delta);

 protected:
  // Runs OnSelectCell; returns CanSelect.
  virtual bool AllowCurrent(GridCell cell) = 0;
  // The cursor or the range changed; currentMoved: the current cell did, and
  // the view brings it into view.
  virtual void CursorChanged(bool currentMoved) = 0;

 private:
  void MoveByUser(GridCell cell, bool keepAnchor);

  GridShape shape_;
  GridCursor cursor_;
  bool rangeSelect_;
  int wheelRemainder_ = 0;
};
