/*
 * Turns mouse, keyboard and scroll bar messages into cursor moves, column sizing and scrolling. A
 * left press can start one of two drags, recorded in drag_, and the moves that follow act on it
 * until the button is released or the capture is lost. Cell presses, drags and keys go through
 * GridUserInput, while sizing and the scroll bars change the view directly.
 */
#include <windows.h>

#include <algorithm>

#include "platform/widgets/windows/win32_string_grid_control.h"

namespace {

// The high bit of GetKeyState makes the value negative while the key is held; the toggle state
// sits in the low bit and does not count.
bool KeyDown(int virtualKey) {
  return GetKeyState(virtualKey) < 0;
}

}  // namespace

void Win32StringGrid::CursorChanged(bool currentMoved) {
  if (currentMoved) ScrollIntoView(Cursor().Current());
  Repaint();
}

void Win32StringGrid::OnLeftButtonDown(POINT at, bool shift) {
  if (GetFocus() != window_) SetFocus(window_);
  const int sizing = (options_ & goColSizing) ? SizingColumnAt(at) : -1;
  if (sizing >= 0) {
    SetCapture(window_);
    drag_ = Drag::ColumnLine;
    sizingCol_ = sizing;
    sizingOrigin_ = cols_.Start(sizing, leftCol_);
    // Keeps the line from jumping to the pointer: with the column from 100 to 160 and a press at
    // 158 the grip is 2, so a move to 178 gives 178 + 2 - 100 = 80.
    sizingGrip_ = sizingOrigin_ + cols_.Size(sizing) - at.x;
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    return;
  }
  // A refused press takes no capture and starts no drag, so the moves after it are ignored.
  if (!Press(CellAt(at), shift)) return;
  SetCapture(window_);
  drag_ = Drag::Cells;
}

void Win32StringGrid::OnMouseMove(POINT at) {
  if (drag_ == Drag::ColumnLine) {
    const int width = at.x + sizingGrip_ - sizingOrigin_;
    cols_.SetSize(sizingCol_, width);
    UpdateScrollBars();
    Repaint();
    return;
  }
  if (drag_ != Drag::Cells || !RangeSelect()) return;
  // Beyond the view's edge the drag scrolls by one column or row per move.
  const SIZE view = ViewSize();
  int leftCol = leftCol_;
  int topRow = topRow_;
  if (at.x >= view.cx) ++leftCol;
  if (at.x < cols_.FixedExtent() && leftCol > CellShape().fixedCols) --leftCol;
  if (at.y >= view.cy) ++topRow;
  if (at.y < rows_.FixedExtent() && topRow > CellShape().fixedRows) --topRow;
  // Scrolls before looking up the cell, so that the drag can reach the column or row just brought
  // into view.
  ScrollTo(leftCol, topRow);
  const POINT inside{std::clamp<LONG>(at.x, cols_.FixedExtent(), std::max<LONG>(view.cx - 1, 0)),
                     std::clamp<LONG>(at.y, rows_.FixedExtent(), std::max<LONG>(view.cy - 1, 0))};
  GridCell cell = CellAt(inside);
  if (cell.col < 0) cell.col = CellShape().colCount - 1;  // past the last column
  if (cell.row < 0) cell.row = CellShape().rowCount - 1;
  DragTo(cell);
}

void Win32StringGrid::OnLeftButtonUp() {
  if (drag_ == Drag::None) return;
  // Cleared before the capture goes, as ReleaseCapture sends WM_CAPTURECHANGED at once.
  drag_ = Drag::None;
  ReleaseCapture();
}

bool Win32StringGrid::OnKeyDown(WPARAM virtualKey) {
  GridKey key;
  switch (virtualKey) {
    case VK_LEFT:
      key = GridKey::Left;
      break;
    case VK_RIGHT:
      key = GridKey::Right;
      break;
    case VK_UP:
      key = GridKey::Up;
      break;
    case VK_DOWN:
      key = GridKey::Down;
      break;
    case VK_HOME:
      key = GridKey::Home;
      break;
    case VK_END:
      key = GridKey::End;
      break;
    case VK_PRIOR:
      key = GridKey::PageUp;
      break;
    case VK_NEXT:
      key = GridKey::PageDown;
      break;
    default:
      return false;  // no other key selects, searches or edits
  }
  const int pageRows = rows_.WholeInView(topRow_, ViewSize().cy);
  Key(key, KeyDown(VK_CONTROL), KeyDown(VK_SHIFT), pageRows);
  return true;
}

void Win32StringGrid::OnScroll(int bar, int request, int position) {
  const GridAxis& axis = bar == SB_HORZ ? cols_ : rows_;
  const SIZE view = ViewSize();
  const int viewLength = bar == SB_HORZ ? view.cx : view.cy;
  const int first = bar == SB_HORZ ? leftCol_ : topRow_;
  // At least 1, so that paging still asks for a move when no cell fits whole.
  const int page = std::max(axis.WholeInView(first, viewLength), 1);
  int target = first;
  switch (request) {
    case SB_LINEUP:
      target = first - 1;
      break;
    case SB_LINEDOWN:
      target = first + 1;
      break;
    case SB_PAGEUP:
      target = first - page;
      break;
    case SB_PAGEDOWN:
      target = first + page;
      break;
    case SB_TOP:
      target = axis.Fixed();
      break;
    case SB_BOTTOM:
      target = axis.Count();
      break;
    // The thumb counts from the first scrolling cell: with 1 fixed column, position 4 means column
    // 5.
    case SB_THUMBPOSITION:
      // Without thumb tracking the view follows once the thumb is let go.
      target = axis.Fixed() + position;
      break;
    default:
      return;
  }
  if (bar == SB_HORZ) {
    ScrollTo(target, topRow_);
  } else {
    ScrollTo(leftCol_, target);
  }
}
