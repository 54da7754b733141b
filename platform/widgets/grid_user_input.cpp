/*
 * Turns presses, drags, keys and wheel turns into changes of one shared cursor. A move of the
 * current cell asks AllowCurrent first, then changes the cursor, then reports CursorChanged(true).
 * Stretching the range moves only the anchor, so it skips the question and reports false.
 */
#include "platform/widgets/grid_user_input.h"

#include <cstdlib>

#include "platform/widgets/form_layout.h"

GridUserInput::GridUserInput(const GridShape& shape, unsigned options)
    : shape_(shape), cursor_(shape), rangeSelect_((options & goRangeSelect) != 0) {}

void GridUserInput::MoveByUser(GridCell cell, bool keepAnchor) {
  if (!AllowCurrent(cell)) return;
  cursor_.MoveTo(cell, keepAnchor);
  CursorChanged(true);
}

bool GridUserInput::Press(GridCell cell, bool shift) {
  if (!shape_.IsMovable(cell)) return false;
  if (shift && rangeSelect_) {
    cursor_.StretchTo(cell);
    CursorChanged(false);
    return true;
  }
  // A refused cell starts no drag either.
  if (!AllowCurrent(cell)) return false;
  cursor_.MoveTo(cell, false);
  CursorChanged(true);
  return true;
}

void GridUserInput::DragTo(GridCell cell) {
  // Pointer moves within the anchor's cell end here, so they cause no repeated notification.
  if (!rangeSelect_ || !shape_.IsMovable(cell) || cell == cursor_.Anchor()) return;
  cursor_.StretchTo(cell);
  CursorChanged(false);
}

void GridUserInput::Key(GridKey key, bool control, bool shift, int pageRows) {
  const GridCell target = KeyTarget(shape_, cursor_.Current(), key, control, pageRows);
  if (target == cursor_.Current()) return;
  MoveByUser(target, shift && rangeSelect_);
}

void GridUserInput::Wheel(int delta) {
  wheelRemainder_ += delta;
  while (std::abs(wheelRemainder_) >= WheelStep) {
    const int step = wheelRemainder_ > 0 ? -1 : 1;  // away from the user is up
    // Taken off before the move, so a refused or edge step still uses up its notch: a delta of 300
    // makes two steps up and leaves 60.
    wheelRemainder_ += step * WheelStep;
    const GridCell target = WheelTarget(shape_, cursor_.Current(), step);
    if (target == cursor_.Current()) continue;
    MoveByUser(target, false);
  }
}
