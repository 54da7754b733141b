/*
 * Relates mouse positions and scroll positions to the grid's cells and keeps the window's scroll
 * bars in step. The column and row axes do the arithmetic from the client size and from leftCol_
 * and topRow_, the first scrollable column and row showing. ScrollIntoView goes through ScrollTo,
 * which limits the position, updates the bars and repaints only on a change.
 */
#include <windows.h>

#include <algorithm>

#include "platform/widgets/windows/win32_string_grid_control.h"

namespace {

// How near a column's line the mouse must be in the fixed row to size it.
constexpr int SizingSlack = 2;

}  // namespace

// A client rectangle starts at 0,0, so its right and bottom are the width and height. If the call
// fails, the zeroed rectangle gives an empty view.
SIZE Win32StringGrid::ViewSize() const {
  RECT client{};
  GetClientRect(window_, &client);
  return {client.right, client.bottom};
}

GridCell Win32StringGrid::CellAt(POINT at) const {
  const SIZE view = ViewSize();
  if (at.x < 0 || at.y < 0 || at.x >= view.cx || at.y >= view.cy) return {-1, -1};
  return {cols_.At(at.x, leftCol_), rows_.At(at.y, topRow_)};
}

int Win32StringGrid::SizingColumnAt(POINT at) const {
  if (!(options_ & goColSizing) || at.y < 0 || at.y >= rows_.FixedExtent()) return -1;
  const int viewWidth = ViewSize().cx;
  for (int col = 0; col < CellShape().colCount; ++col) {
    const int start = cols_.Start(col, leftCol_);
    if (start < 0) continue;
    if (start >= viewWidth) break;
    const int lineStart = start + cols_.Size(col);
    // For a column starting at 70 with size 64 and a line width of 1, the line is at 134 and x
    // from 132 to 136 hits. Where two zones overlap, the lower column wins.
    if (at.x >= lineStart - SizingSlack && at.x < lineStart + cols_.LineWidth() + SizingSlack)
      return col;
  }
  return -1;
}

void Win32StringGrid::ScrollTo(int leftCol, int topRow) {
  const SIZE view = ViewSize();
  // std::clamp needs its upper bound to be no less than its lower one, so LastFirst must never
  // fall below the fixed count.
  leftCol = std::clamp(leftCol, CellShape().fixedCols, cols_.LastFirst(view.cx));
  topRow = std::clamp(topRow, CellShape().fixedRows, rows_.LastFirst(view.cy));
  if (leftCol == leftCol_ && topRow == topRow_) return;
  leftCol_ = leftCol;
  topRow_ = topRow;
  UpdateScrollBars();
  Repaint();
}

void Win32StringGrid::ScrollIntoView(GridCell cell) {
  const SIZE view = ViewSize();
  ScrollTo(cols_.FirstShowing(cell.col, leftCol_, view.cx),
           rows_.FirstShowing(cell.row, topRow_, view.cy));
}

void Win32StringGrid::UpdateScrollBars() {
  // Showing or hiding one bar changes the room for the other: settle both.
  if (updatingScrollBars_ || window_ == nullptr) return;
  // SetScrollInfo can resize the client area and so send a size message while this runs; the flag
  // turns a nested call into a no-op. The round limit stops two bars that keep changing each
  // other's room.
  updatingScrollBars_ = true;
  for (int round = 0; round < 3; ++round) {
    const SIZE before = ViewSize();
    const int lastLeft = cols_.LastFirst(before.cx);
    const int lastTop = rows_.LastFirst(before.cy);
    leftCol_ = std::clamp(leftCol_, CellShape().fixedCols, lastLeft);
    topRow_ = std::clamp(topRow_, CellShape().fixedRows, lastTop);
    // Positions count scrollable columns (rows); the page is what the end of
    // the range shows, so that the largest position is the last `first`.
    const auto set = [this](int bar, const GridAxis& axis, int lastFirst, int first) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMin = 0;
      info.nMax = std::max(axis.Count() - axis.Fixed() - 1, 0);
      // With 10 columns, 1 fixed and a last first column of 6, nMax is 8 and the page 4, so the
      // largest position is 8 - 4 + 1 = 5, which is column 6.
      info.nPage = static_cast<UINT>(std::max(axis.Count() - lastFirst, 0));
      // This matters when nothing scrolls: 1 column, 1 fixed, gives nMax 0 and page 0. A page of 1
      // covers the range, which hides the bar.
      if (lastFirst == axis.Fixed()) info.nPage = static_cast<UINT>(info.nMax + 1);  // all fit
      info.nPos = first - axis.Fixed();
      SetScrollInfo(window_, bar, &info, TRUE);
    };
    set(SB_HORZ, cols_, lastLeft, leftCol_);
    set(SB_VERT, rows_, lastTop, topRow_);
    const SIZE after = ViewSize();
    if (after.cx == before.cx && after.cy == before.cy) break;
  }
  updatingScrollBars_ = false;
}
