// The string grid's part of what a user does, carried out with the Win32
// messages Windows sends a control for a person's mouse, keys and wheel. The
// messages go straight to the grid's window and are handled before a call
// returns; keys pass through the dialog manager first, as a message loop with
// keyboard navigation passes them.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/widgets/grid_axis.h"
#include "platform/widgets/windows/win32_string_grid.h"
#include "tests/support/widgets/user_input.h"

namespace user_input {
namespace {

HWND GridWindow(const StringGrid& grid) {
  return Win32StringGridWindow(grid);
}

GridAxis Columns(const StringGrid& grid) {
  std::vector<int> widths;
  for (int col = 0; col < grid.ColCount(); ++col) widths.push_back(grid.ColWidth(col));
  return GridAxis(widths, grid.FixedCols(), grid.GridLineWidth());
}

GridAxis Rows(const StringGrid& grid) {
  std::vector<int> heights;
  for (int row = 0; row < grid.RowCount(); ++row) heights.push_back(grid.RowHeight(row));
  return GridAxis(heights, grid.FixedRows(), grid.GridLineWidth());
}

SIZE ViewSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

// Where a cell lies in the grid's client area as it is scrolled now; its left
// or top is -1 when it is scrolled out before the view.
RECT CellRect(const StringGrid& grid, int col, int row) {
  const GridAxis cols = Columns(grid);
  const GridAxis rows = Rows(grid);
  const int left = cols.Start(col, grid.LeftCol());
  const int top = rows.Start(row, grid.TopRow());
  return {left, top, left + cols.Size(col), top + rows.Size(row)};
}

LPARAM ClientPoint(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The middle of a cell's part in view.
POINT CellPoint(const StringGrid& grid, int col, int row) {
  const RECT cell = CellRect(grid, col, row);
  const SIZE view = ViewSize(GridWindow(grid));
  return {(cell.left + std::min<LONG>(cell.right, view.cx)) / 2,
          (cell.top + std::min<LONG>(cell.bottom, view.cy)) / 2};
}

// Clicks on the scroll bars' arrows until the cell is whole in view (or the
// view scrolls no further).
void ScrollIntoView(StringGrid& grid, int col, int row) {
  HWND window = GridWindow(grid);
  for (int attempt = 0; attempt < grid.ColCount() + grid.RowCount(); ++attempt) {
    const RECT cell = CellRect(grid, col, row);
    const SIZE view = ViewSize(window);
    const int leftCol = grid.LeftCol();
    const int topRow = grid.TopRow();
    if (col >= grid.FixedCols() && cell.left < 0) {
      SendMessageW(window, WM_HSCROLL, SB_LINELEFT, 0);
    } else if (col >= grid.FixedCols() && cell.right > view.cx) {
      SendMessageW(window, WM_HSCROLL, SB_LINERIGHT, 0);
    } else if (row >= grid.FixedRows() && cell.top < 0) {
      SendMessageW(window, WM_VSCROLL, SB_LINEUP, 0);
    } else if (row >= grid.FixedRows() && cell.bottom > view.cy) {
      SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
    } else {
      return;
    }
    if (grid.LeftCol() == leftCol && grid.TopRow() == topRow) return;
  }
}

WPARAM ButtonState(bool down, unsigned modifiers) {
  WPARAM state = down ? MK_LBUTTON : 0;
  if (modifiers & Shift) state |= MK_SHIFT;
  if (modifiers & Control) state |= MK_CONTROL;
  return state;
}

// Holds Shift and Control down, as GetKeyState reports them, for its lifetime.
class HeldModifiers {
 public:
  explicit HeldModifiers(unsigned modifiers) {
    GetKeyboardState(saved_.data());
    std::array<BYTE, 256> held = saved_;
    const auto hold = [&held](int key, bool down) { held[key] = down ? 0x80 : 0; };
    hold(VK_SHIFT, modifiers & Shift);
    hold(VK_LSHIFT, modifiers & Shift);
    hold(VK_CONTROL, modifiers & Control);
    hold(VK_LCONTROL, modifiers & Control);
    SetKeyboardState(held.data());
  }
  ~HeldModifiers() { SetKeyboardState(saved_.data()); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  std::array<BYTE, 256> saved_{};
};

UINT VirtualKey(Key key) {
  switch (key) {
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Home:
      return VK_HOME;
    case Key::End:
      return VK_END;
    case Key::PageUp:
      return VK_PRIOR;
    case Key::PageDown:
      return VK_NEXT;
    case Key::Tab:
      return VK_TAB;
    case Key::Letter:
      return 'A';
  }
  return 0;
}

// One keyboard message through the dialog manager of the grid's top-level
// window, then, if it did not take it, as a message loop dispatches it.
void DeliverKey(HWND target, UINT message, UINT virtualKey) {
  const bool extended = virtualKey != VK_TAB && virtualKey != 'A';
  LPARAM flags = 1 | (static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16);
  if (extended) flags |= 1L << 24;
  if (message == WM_KEYUP) flags |= (1L << 30) | (1L << 31);
  MSG msg{};
  msg.hwnd = target;
  msg.message = message;
  msg.wParam = virtualKey;
  msg.lParam = flags;
  msg.time = GetTickCount();
  HWND root = GetAncestor(target, GA_ROOT);
  if (root != nullptr && IsDialogMessageW(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

void PressCell(StringGrid& grid, int col, int row, unsigned modifiers) {
  ScrollIntoView(grid, col, row);
  HWND window = GridWindow(grid);
  const POINT at = CellPoint(grid, col, row);
  SendMessageW(window, WM_LBUTTONDOWN, ButtonState(true, modifiers), ClientPoint(at.x, at.y));
  SendMessageW(window, WM_LBUTTONUP, ButtonState(false, modifiers), ClientPoint(at.x, at.y));
}

void DoubleClickCell(StringGrid& grid, int col, int row) {
  ScrollIntoView(grid, col, row);
  HWND window = GridWindow(grid);
  const POINT at = CellPoint(grid, col, row);
  const LPARAM where = ClientPoint(at.x, at.y);
  // What a window class with CS_DBLCLKS receives for two quick presses.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  SendMessageW(window, WM_LBUTTONUP, 0, where);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
  SendMessageW(window, WM_LBUTTONUP, 0, where);
}

void DragCells(StringGrid& grid, int fromCol, int fromRow, int toCol, int toRow) {
  ScrollIntoView(grid, fromCol, fromRow);
  HWND window = GridWindow(grid);
  const POINT from = CellPoint(grid, fromCol, fromRow);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(from.x, from.y));
  // Held beyond the view's edge, the drag scrolls the view towards the cell.
  for (int attempt = 0; attempt < grid.ColCount() + grid.RowCount(); ++attempt) {
    const RECT cell = CellRect(grid, toCol, toRow);
    const SIZE view = ViewSize(window);
    POINT beyond = CellPoint(grid, toCol, toRow);
    bool outside = false;
    if (cell.left < 0 || cell.right > view.cx) {
      beyond.x = cell.left < 0 ? 0 : view.cx + 1;
      outside = true;
    }
    if (cell.top < 0 || cell.bottom > view.cy) {
      beyond.y = cell.top < 0 ? 0 : view.cy + 1;
      outside = true;
    }
    if (!outside) break;
    const int leftCol = grid.LeftCol();
    const int topRow = grid.TopRow();
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(beyond.x, beyond.y));
    if (grid.LeftCol() == leftCol && grid.TopRow() == topRow) break;
  }
  const POINT to = CellPoint(grid, toCol, toRow);
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(to.x, to.y));
  SendMessageW(window, WM_LBUTTONUP, 0, ClientPoint(to.x, to.y));
}

void DragColumnLine(StringGrid& grid, int col, int dx) {
  HWND window = GridWindow(grid);
  const RECT cell = CellRect(grid, col, 0);
  const int x = cell.right + grid.GridLineWidth() / 2;  // on the line after the column
  const int y = grid.RowHeight(0) / 2;
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(x, y));
  // A hand's drag: the pointer passes every few pixels on its way.
  constexpr int Step = 4;
  for (int moved = 0; moved != dx;) {
    moved = dx > 0 ? std::min(moved + Step, dx) : std::max(moved - Step, dx);
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(x + moved, y));
  }
  SendMessageW(window, WM_LBUTTONUP, 0, ClientPoint(x + dx, y));
}

void PressKey(StringGrid& grid, Key key, unsigned modifiers) {
  HWND window = GridWindow(grid);
  SetFocus(window);
  const HeldModifiers held(modifiers);
  const UINT virtualKey = VirtualKey(key);
  // The key goes to whichever window has the focus, as the keyboard's would.
  DeliverKey(GetFocus(), WM_KEYDOWN, virtualKey);
  DeliverKey(GetFocus(), WM_KEYUP, virtualKey);
}

void TurnWheel(StringGrid& grid, int steps) {
  HWND window = GridWindow(grid);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  const LPARAM where = MAKELPARAM(static_cast<WORD>((bounds.left + bounds.right) / 2),
                                  static_cast<WORD>((bounds.top + bounds.bottom) / 2));
  // Windows counts a step towards the user as a negative delta.
  const short delta = steps > 0 ? -WHEEL_DELTA : WHEEL_DELTA;
  for (int step = 0; step < std::abs(steps); ++step)
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), where);
}

}  // namespace user_input
