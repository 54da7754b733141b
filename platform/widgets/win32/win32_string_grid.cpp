/*
 * Implements a string grid as a child window that handles its own messages and draws all its
 * cells. WindowProc finds the object through the window's user data, and Handle passes each
 * message to the matching input, scrolling or painting method. A cell picked by press, key or
 * wheel goes through SelectByUser, which raises the event before it touches cursor_. The axes
 * cols_ and rows_ turn sizes into positions, always together with leftCol_ and topRow_, the first
 * scrollable column and row in view. Hit tests, scrolling and painting share these two, and
 * ScrollTo and UpdateScrollBars keep them within range. Changes end in Repaint, and Paint then
 * rebuilds the whole view from the state.
 */
#include "platform/widgets/win32/win32_string_grid.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/widgets/grid_axis.h"
#include "platform/widgets/grid_navigation.h"
#include "platform/widgets/win32/layout_gdi.h"
#include "platform/windows/utf8_conversion.h"

namespace {

constexpr wchar_t kWindowClass[] = L"HidbenchStringGrid";
// The lines between cells, fixed or not.
constexpr COLORREF kLineColor = RGB(160, 160, 160);
// Text starts this far inside its cell, as the class library draws it.
constexpr int kTextMargin = 2;
// How near a column's line the mouse must be in the fixed row to size it.
constexpr int kSizingSlack = 2;

// The layout's column widths (row heights) at the screen's density, the
// default where the layout gives none. As the class library scales a grid,
// only the cells grow: the grid lines keep their width.
std::vector<int> LayoutSizes(const std::vector<int>& sizes, int count, int fallback, int screenDpi,
                             int layoutDpi) {
  // The result has exactly count entries, whatever the layout lists: with sizes {30}, a count of 3
  // and a default of 64 it holds 30, 64 and 64 before scaling. A negative count gives none.
  std::vector<int> scaled(std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    const int size = i < static_cast<int>(sizes.size()) ? sizes[i] : fallback;
    scaled[i] = ScaleToScreen(size, screenDpi, layoutDpi);
  }
  return scaled;
}

// The high bit of the key state means down, which makes the signed result negative. The state is
// that of the message being handled, not of the moment of the call.
bool KeyDown(int virtualKey) {
  return GetKeyState(virtualKey) < 0;
}

// Owns its window and its font. The window can be destroyed before the object, for instance along
// with its parent; window_ is then null and the cells and the cursor can still be read.
class Win32StringGrid final : public StringGrid {
 public:
  Win32StringGrid(Component* owner, HWND parent, const ControlLayout& layout, int screenDpi,
                  int layoutDpi);
  ~Win32StringGrid() override;

  HWND Window() const { return window_; }

  bool Enabled() const override { return IsWindowEnabled(window_) != FALSE; }
  void SetEnabled(bool enabled) override { EnableWindow(window_, enabled ? TRUE : FALSE); }
  bool Visible() const override { return IsWindowVisible(window_) != FALSE; }
  Bounds BoundsRect() const override;
  // GetFocus returns null when no window of this thread has the focus, so without the null test a
  // grid whose window is gone would count as focused.
  bool Focused() const override { return window_ != nullptr && GetFocus() == window_; }

  int ColCount() const override { return shape_.colCount; }
  int RowCount() const override { return shape_.rowCount; }
  int FixedCols() const override { return shape_.fixedCols; }
  int FixedRows() const override { return shape_.fixedRows; }
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  int ColWidth(int col) const override { return cols_.Size(col); }
  int RowHeight(int row) const override { return rows_.Size(row); }
  int GridLineWidth() const override { return cols_.LineWidth(); }
  int Col() const override { return cursor_.Current().col; }
  int Row() const override { return cursor_.Current().row; }
  GridRect Selection() const override { return cursor_.Selection(); }
  int LeftCol() const override { return leftCol_; }
  int TopRow() const override { return topRow_; }

 private:
  static void RegisterWindowClass(HINSTANCE instance);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Input.
  void OnLeftButtonDown(POINT at, bool shift);
  void OnMouseMove(POINT at);
  void OnLeftButtonUp();
  bool OnKeyDown(WPARAM virtualKey);
  void OnWheel(int delta);
  void OnScroll(int bar, int request, int position);
  // Raises OnSelectCell and, when the handler lets it, makes the cell current.
  bool SelectByUser(GridCell cell, bool keepAnchor);

  // Geometry of the view.
  SIZE ViewSize() const;
  // The cell under a point of the view, or {-1, -1}.
  GridCell CellAt(POINT at) const;
  // The column whose line in the fixed row lies under the point, or -1.
  int SizingColumnAt(POINT at) const;
  void ScrollTo(int leftCol, int topRow);
  void ScrollIntoView(GridCell cell);
  void UpdateScrollBars();

  // Drawing.
  // Asks for the whole view to be drawn again (nothing once the window is gone).
  void Repaint() {
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  }
  void Paint(HDC target);
  void PaintCell(HDC dc, GridCell cell, const RECT& box);

  // Cells lie row after row: with 5 columns, column 2 of row 3 is entry 17. The index is not
  // checked here; SetCell tests it first and PaintCell gets cells from loops over the shape.
  std::string& CellText(GridCell cell) { return cells_[cell.row * shape_.colCount + cell.col]; }

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  // Must stay declared before the axes, the cursor, the cells and the first column and row: their
  // initialisers read it, and members are built in declaration order.
  GridShape shape_;
  GridAxis cols_;
  GridAxis rows_;
  GridCursor cursor_;
  unsigned options_;
  // Resolved when drawn, so that a desktop colour follows the desktop's.
  Color cellColor_;
  Color fixedColor_;
  Color textColor_;
  std::vector<std::string> cells_;
  // A grid index that counts the fixed columns too, so with one fixed column it starts at 1.
  // topRow_ works the same way.
  int leftCol_;
  int topRow_;
  int wheelRemainder_ = 0;
  // Set while UpdateScrollBars runs, because showing or hiding a bar resizes the client area and
  // WM_SIZE calls it again.
  bool updatingScrollBars_ = false;
  enum class Drag { None, Cells, ColumnLine } drag_ = Drag::None;
  // Has meaning only while drag_ is ColumnLine.
  int sizingCol_ = -1;
  int sizingGrip_ = 0;  // from the pointer to the column's right edge
};

void Win32StringGrid::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // The class is registered once for the module; later grids find it and share it.
  if (GetClassInfoExW(instance, kWindowClass, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // Double clicks arrive as their own message, so that the second press is
  // not taken for a press.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

// Negative counts become zero in shape_ before the axes and cells are sized from it. The grid line
// width goes to both axes unscaled.
Win32StringGrid::Win32StringGrid(Component* owner, HWND parent, const ControlLayout& layout,
                                 int screenDpi, int layoutDpi)
    : StringGrid(owner, layout.name),
      shape_{std::max(layout.grid.colCount, 0), std::max(layout.grid.rowCount, 0),
             std::max(layout.grid.fixedCols, 0), std::max(layout.grid.fixedRows, 0)},
      cols_(LayoutSizes(layout.grid.colWidths, shape_.colCount, layout.grid.defaultColWidth,
                        screenDpi, layoutDpi),
            shape_.fixedCols, layout.grid.gridLineWidth),
      rows_(LayoutSizes(layout.grid.rowHeights, shape_.rowCount, layout.grid.defaultRowHeight,
                        screenDpi, layoutDpi),
            shape_.fixedRows, layout.grid.gridLineWidth),
      cursor_(shape_),
      options_(layout.grid.options),
      cellColor_(layout.color),
      fixedColor_(layout.grid.fixedColor),
      textColor_(layout.font.color),
      cells_(static_cast<std::size_t>(shape_.colCount) * shape_.rowCount),
      leftCol_(shape_.fixedCols),
      topRow_(shape_.fixedRows) {
  // The font is made before the window, which may be asked to paint as soon as it exists.
  font_ = CreateLayoutFont(layout.font, screenDpi, layoutDpi);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterWindowClass(instance);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | WS_BORDER;
  // The last argument hands this object to WindowProc, which sets window_ while the call is still
  // running, so messages sent during creation already reach Handle.
  window_ = CreateWindowExW(
      0, kWindowClass, L"", style, ScaleToScreen(layout.left, screenDpi, layoutDpi),
      ScaleToScreen(layout.top, screenDpi, layoutDpi),
      ScaleToScreen(layout.width, screenDpi, layoutDpi),
      ScaleToScreen(layout.height, screenDpi, layoutDpi), parent, nullptr, instance, this);
  UpdateScrollBars();
}

Win32StringGrid::~Win32StringGrid() {
  if (window_ != nullptr) {
    // The window outlives nothing of ours: detach before destroying it.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // Deleted after the window, which draws with it.
  if (font_ != nullptr) DeleteObject(font_);
}

// Gives the outer rectangle, border included, in the parent's client coordinates, the same terms
// in which the window was created.
Bounds Win32StringGrid::BoundsRect() const {
  RECT box{};
  GetWindowRect(window_, &box);
  MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&box), 2);
  return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// A cell outside the grid reads as empty text, and SetCell ignores one.
std::string Win32StringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= shape_.colCount || row < 0 || row >= shape_.rowCount) return {};
  return cells_[row * shape_.colCount + col];
}

void Win32StringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= shape_.colCount || row < 0 || row >= shape_.rowCount) return;
  CellText({col, row}) = text;
  // A program's write repaints the cell and raises nothing.
  Repaint();
}

LRESULT CALLBACK Win32StringGrid::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The object that creates the window handles its messages from here on.
    auto* creating =
        static_cast<Win32StringGrid*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    creating->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* grid = reinterpret_cast<Win32StringGrid*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE, or after the destructor has detached the window, get
  // the default handling.
  if (grid == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // The last message a window receives. Both links are cut, so that later calls on the object see
  // that it has no window; the default handler is therefore given the parameter, not window_.
  if (message == WM_NCDESTROY) {
    grid->window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return grid->Handle(message, wParam, lParam);
}

LRESULT Win32StringGrid::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are signed: during a captured drag the pointer can be left of or above the
  // window, and -5 read as unsigned would be 65531. Messages without a position ignore this value.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the painting covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    // The caller supplies the device context here, so BeginPaint and EndPaint have no part in it.
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SYSCOLORCHANGE:
      Repaint();
      return 0;
    case WM_SIZE:
      // The bars come first, since settling them may change leftCol_ and topRow_, which the
      // painting uses.
      UpdateScrollBars();
      Repaint();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The current cell looks different with and without the focus; see PaintCell.
      Repaint();
      return 0;
    case WM_GETDLGCODE:
      // The cursor keys move between cells; Tab is left to the dialog manager,
      // which moves the focus to the next control.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(at, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click selects nothing.
      if (GetFocus() != window_) SetFocus(window_);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(at);
      return 0;
    case WM_LBUTTONUP:
      OnLeftButtonUp();
      return 0;
    case WM_CAPTURECHANGED:
      // Ends the drag however the capture was lost, also when another window took it.
      drag_ = Drag::None;
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        POINT pointer;
        GetCursorPos(&pointer);
        ScreenToClient(window_, &pointer);
        // While a column is being sized the cursor keeps its shape, even when the pointer runs off
        // the line.
        if (drag_ == Drag::ColumnLine || SizingColumnAt(pointer) >= 0) {
          SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
          return TRUE;
        }
      }
      break;
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wParam), HIWORD(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// When the handler refuses, nothing has changed yet and false is returned, so there is nothing to
// undo.
bool Win32StringGrid::SelectByUser(GridCell cell, bool keepAnchor) {
  if (!RaiseSelectCell(cell.col, cell.row)) return false;
  cursor_.MoveTo(cell, keepAnchor);
  ScrollIntoView(cell);
  // Needed although scrolling repaints too: ScrollTo does nothing when the cell is already in
  // view, but the highlight has moved.
  Repaint();
  return true;
}

void Win32StringGrid::OnLeftButtonDown(POINT at, bool shift) {
  if (GetFocus() != window_) SetFocus(window_);
  // Sizing is tried before selection, because the zone around a line reaches into the cells on
  // both sides of it.
  const int sizing = (options_ & goColSizing) ? SizingColumnAt(at) : -1;
  if (sizing >= 0) {
    SetCapture(window_);
    drag_ = Drag::ColumnLine;
    sizingCol_ = sizing;
    // Remembers how far the press was from the edge, so that the column does not jump. A column
    // starting at 100 and 64 wide has its edge at 164; a press at 166 gives -2, and moving to 186
    // gives 186 - 2 - 100 = 84, wider by the 20 pixels moved.
    sizingGrip_ = cols_.Start(sizing, leftCol_) + cols_.Size(sizing) - at.x;
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    return;
  }
  const GridCell cell = CellAt(at);
  if (!shape_.IsMovable(cell)) return;
  // Stretching moves the far corner and raises no event. Without goRangeSelect a Shift press acts
  // as a plain one.
  if (shift && (options_ & goRangeSelect)) {
    cursor_.StretchTo(cell);
    Repaint();
  } else if (!SelectByUser(cell, false)) {
    return;  // a refused cell starts no drag either
  }
  // With the capture, moves and the release arrive even when the pointer leaves the window.
  SetCapture(window_);
  drag_ = Drag::Cells;
}

void Win32StringGrid::OnMouseMove(POINT at) {
  if (drag_ == Drag::ColumnLine) {
    const int width = at.x + sizingGrip_ - cols_.Start(sizingCol_, leftCol_);
    cols_.SetSize(sizingCol_, width);
    // A new width changes how many columns fit, and with that the scroll range.
    UpdateScrollBars();
    Repaint();
    return;
  }
  if (drag_ != Drag::Cells || !(options_ & goRangeSelect)) return;
  // Beyond the view's edge the drag scrolls by one column or row per move.
  const SIZE view = ViewSize();
  int leftCol = leftCol_;
  int topRow = topRow_;
  // No upper check is needed, as ScrollTo limits both values.
  if (at.x >= view.cx) ++leftCol;
  if (at.x < cols_.FixedExtent() && leftCol > shape_.fixedCols) --leftCol;
  if (at.y >= view.cy) ++topRow;
  if (at.y < rows_.FixedExtent() && topRow > shape_.fixedRows) --topRow;
  ScrollTo(leftCol, topRow);
  // Pulls the pointer back into the scrollable part: in a view 300 wide whose fixed part takes 65,
  // an x of 340 becomes 299 and an x of 10 becomes 65. The range thus never reaches into the fixed
  // cells from a point beyond them.
  const POINT inside{std::clamp<LONG>(at.x, cols_.FixedExtent(), std::max<LONG>(view.cx - 1, 0)),
                     std::clamp<LONG>(at.y, rows_.FixedExtent(), std::max<LONG>(view.cy - 1, 0))};
  GridCell cell = CellAt(inside);
  if (cell.col < 0) cell.col = shape_.colCount - 1;  // past the last column
  if (cell.row < 0) cell.row = shape_.rowCount - 1;
  // The far corner is already there, so the range is the same and needs no drawing.
  if (cell == cursor_.Anchor()) return;
  cursor_.StretchTo(cell);
  Repaint();
}

void Win32StringGrid::OnLeftButtonUp() {
  if (drag_ == Drag::None) return;
  // Cleared before the release, which itself sends WM_CAPTURECHANGED.
  drag_ = Drag::None;
  ReleaseCapture();
}

// Returns true for each navigation key, even when the cell stays where it is or the handler
// refuses, so that only other keys get the default handling.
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
  // A page is the number of rows wholly in view from the present top row.
  const int pageRows = rows_.WholeInView(topRow_, ViewSize().cy);
  const GridCell target = KeyTarget(shape_, cursor_.Current(), key, KeyDown(VK_CONTROL), pageRows);
  // A key that leads nowhere raises no event.
  if (target == cursor_.Current()) return true;
  SelectByUser(target, KeyDown(VK_SHIFT) && (options_ & goRangeSelect));
  return true;
}

// Sums up partial steps: a delta of -300 moves two rows down and leaves -60 for the next message.
void Win32StringGrid::OnWheel(int delta) {
  wheelRemainder_ += delta;
  while (std::abs(wheelRemainder_) >= WHEEL_DELTA) {
    const int step = wheelRemainder_ > 0 ? -1 : 1;  // away from the user is up
    wheelRemainder_ += step * WHEEL_DELTA;
    const GridCell target = WheelTarget(shape_, cursor_.Current(), step);
    // The step is already taken off the remainder, so turns at an edge do not pile up.
    if (target == cursor_.Current()) continue;
    SelectByUser(target, false);
  }
}

// Scrolls the view alone: the current cell stays, even out of sight, and no event is raised.
void Win32StringGrid::OnScroll(int bar, int request, int position) {
  const GridAxis& axis = bar == SB_HORZ ? cols_ : rows_;
  const SIZE view = ViewSize();
  const int viewLength = bar == SB_HORZ ? view.cx : view.cy;
  const int first = bar == SB_HORZ ? leftCol_ : topRow_;
  // At least 1, so that paging still advances when not even one column or row fits whole.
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
      // One past the last index; ScrollTo brings it back to the last valid start.
      target = axis.Count();
      break;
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

// The client area leaves out the border and the scroll bars, so the result changes when a bar
// appears or goes. Its left and top are zero, which makes right and bottom the size.
SIZE Win32StringGrid::ViewSize() const {
  RECT client{};
  GetClientRect(window_, &client);
  return {client.right, client.bottom};
}

GridCell Win32StringGrid::CellAt(POINT at) const {
  const SIZE view = ViewSize();
  if (at.x < 0 || at.y < 0 || at.x >= view.cx || at.y >= view.cy) return {-1, -1};
  // Each axis answers for itself, so a point past the last column can still have a valid row.
  // OnMouseMove relies on this to extend a drag to the last column or row.
  return {cols_.At(at.x, leftCol_), rows_.At(at.y, topRow_)};
}

// Only the fixed rows offer the zone. For a column starting at 100 and 64 wide, with a line of 1
// and a slack of 2, it covers x from 162 to 166. Where zones of narrow columns overlap, the
// leftmost column wins.
int Win32StringGrid::SizingColumnAt(POINT at) const {
  if (!(options_ & goColSizing) || at.y < 0 || at.y >= rows_.FixedExtent()) return -1;
  const int viewWidth = ViewSize().cx;
  for (int col = 0; col < shape_.colCount; ++col) {
    const int start = cols_.Start(col, leftCol_);
    // A negative start marks a column that is not in view.
    if (start < 0) continue;
    if (start >= viewWidth) break;
    const int lineStart = start + cols_.Size(col);
    if (at.x >= lineStart - kSizingSlack && at.x < lineStart + cols_.LineWidth() + kSizingSlack)
      return col;
  }
  return -1;
}

// Takes any pair of indexes and limits each to the range from the first scrollable one to the last
// that may stand first. When nothing moves it does not repaint either, so a caller that changed
// something else must do that itself.
void Win32StringGrid::ScrollTo(int leftCol, int topRow) {
  const SIZE view = ViewSize();
  leftCol = std::clamp(leftCol, shape_.fixedCols, cols_.LastFirst(view.cx));
  topRow = std::clamp(topRow, shape_.fixedRows, rows_.LastFirst(view.cy));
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
  updatingScrollBars_ = true;
  // Hiding one bar enlarges the view, which may let the other go as well. The rounds stop once the
  // size holds, and after three at the latest, so two bars that keep affecting each other cannot
  // loop forever.
  for (int round = 0; round < 3; ++round) {
    const SIZE before = ViewSize();
    const int lastLeft = cols_.LastFirst(before.cx);
    const int lastTop = rows_.LastFirst(before.cy);
    leftCol_ = std::clamp(leftCol_, shape_.fixedCols, lastLeft);
    topRow_ = std::clamp(topRow_, shape_.fixedRows, lastTop);
    // Positions count scrollable columns (rows); the page is what the end of
    // the range shows, so that the largest position is the last `first`.
    const auto set = [this](int bar, const GridAxis& axis, int lastFirst, int first) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMin = 0;
      info.nMax = std::max(axis.Count() - axis.Fixed() - 1, 0);
      // Example: 20 columns, 1 fixed, and 15 as the last possible first column. The range is 0 to
      // 18 and the page 20 - 15 = 5, so the largest position is 18 - 5 + 1 = 14, which is column
      // 15.
      info.nPage = static_cast<UINT>(std::max(axis.Count() - lastFirst, 0));
      // With scrollable columns this equals the page above, 20 - 1 = 18 + 1. It matters when all
      // are fixed: the page would be 0 and becomes 1, covering the whole range from 0 to 0.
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

void Win32StringGrid::Paint(HDC target) {
  const SIZE view = ViewSize();
  if (view.cx <= 0 || view.cy <= 0) return;
  // Drawn off the screen first, so that a repaint never flickers.
  HDC dc = CreateCompatibleDC(target);
  // Made to match the target: a new memory context holds a monochrome bitmap, and one matching
  // that would lose the colours.
  HBITMAP picture = CreateCompatibleBitmap(target, view.cx, view.cy);
  HGDIOBJ oldPicture = SelectObject(dc, picture);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  // Text is drawn without a background of its own, so the cell's fill shows behind it.
  SetBkMode(dc, TRANSPARENT);

  const RECT whole{0, 0, view.cx, view.cy};
  // Covers the space after the last column and row, and the gaps between cells where the options
  // turn the lines off.
  HBRUSH background = CreateSolidBrush(LayoutColorRef(cellColor_));
  FillRect(dc, &whole, background);
  DeleteObject(background);

  HBRUSH line = CreateSolidBrush(kLineColor);
  const int lineWidth = cols_.LineWidth();
  for (int row = 0; row < shape_.rowCount; ++row) {
    const int top = rows_.Start(row, topRow_);
    // Rows scrolled out of view have a negative start. They are skipped, not taken as the end,
    // because the rows in view come after them.
    if (top < 0) continue;
    if (top >= view.cy) break;
    for (int col = 0; col < shape_.colCount; ++col) {
      const int left = cols_.Start(col, leftCol_);
      if (left < 0) continue;
      if (left >= view.cx) break;
      const RECT box{left, top, left + cols_.Size(col), top + rows_.Size(row)};
      PaintCell(dc, {col, row}, box);
      const bool fixed = col < shape_.fixedCols || row < shape_.fixedRows;
      // A cell in a fixed column or row follows the options for fixed lines, the others those for
      // plain lines.
      const bool vertical = options_ & (fixed ? goFixedVertLine : goVertLine);
      const bool horizontal = options_ & (fixed ? goFixedHorzLine : goHorzLine);
      // Both strips take in the corner where they meet, so it is filled when either line is drawn.
      const RECT right{box.right, box.top, box.right + lineWidth, box.bottom + lineWidth};
      const RECT below{box.left, box.bottom, box.right + lineWidth, box.bottom + lineWidth};
      if (vertical) FillRect(dc, &right, line);
      if (horizontal) FillRect(dc, &below, line);
    }
  }
  DeleteObject(line);

  BitBlt(target, 0, 0, view.cx, view.cy, dc, 0, 0, SRCCOPY);
  // The old objects go back first, since a bitmap cannot be deleted properly while it is selected
  // into a context.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPicture);
  DeleteObject(picture);
  DeleteDC(dc);
}

void Win32StringGrid::PaintCell(HDC dc, GridCell cell, const RECT& box) {
  const bool fixed = cell.col < shape_.fixedCols || cell.row < shape_.fixedRows;
  const bool focused = GetFocus() == window_;
  const bool current = cell == cursor_.Current();
  // As the class library draws it: the selected range highlighted, but the
  // current cell of a focused grid plain with a focus rectangle.
  const bool highlighted = !fixed && cursor_.IsSelected(cell) && !(current && focused);
  // The fill depends on whether the cell is fixed, but both kinds share one text colour. A
  // highlighted cell replaces both colours with the desktop's.
  COLORREF fill = LayoutColorRef(fixed ? fixedColor_ : cellColor_);
  COLORREF text = LayoutColorRef(textColor_);
  if (highlighted) {
    fill = GetSysColor(COLOR_HIGHLIGHT);
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &box, brush);
  DeleteObject(brush);

  const std::string& utf8 = CellText(cell);
  if (!utf8.empty()) {
    const std::wstring shown = Utf8ToUtf16(utf8);
    SetTextColor(dc, text);
    // Clipping to the box cuts long text at the cell's edge instead of letting it run into the
    // next cell.
    ExtTextOutW(dc, box.left + kTextMargin, box.top + kTextMargin, ETO_CLIPPED, &box, shown.c_str(),
                static_cast<UINT>(shown.size()), nullptr);
  }
  if (!fixed && current && focused) {
    // The text colour may still be the cell's own, so both colours are set to black and white
    // before the dotted rectangle is drawn.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &box);
  }
}

}  // namespace

// The caller owns the grid, and destroying it destroys the window too. Positions and sizes in the
// layout are in layoutDpi terms and are scaled to screenDpi.
std::unique_ptr<StringGrid> CreateWin32StringGrid(Component* owner, HWND parent,
                                                  const ControlLayout& layout, int screenDpi,
                                                  int layoutDpi) {
  return std::make_unique<Win32StringGrid>(owner, parent, layout, screenDpi, layoutDpi);
}

// Returns null for a grid of another class and for one whose window is already gone. The handle
// still belongs to the grid.
HWND Win32StringGridWindow(const StringGrid& grid) {
  const auto* win32 = dynamic_cast<const Win32StringGrid*>(&grid);
  return win32 != nullptr ? win32->Window() : nullptr;
}
