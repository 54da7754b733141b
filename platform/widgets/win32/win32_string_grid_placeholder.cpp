// PLACEHOLDER, to be deleted when the Win32 string grid control
// (win32_string_grid.cpp) is merged: a bare grid that keeps its cells and
// shows them as a plain table, so that the rest of the backend and the program
// build and run without it. It draws no fixed colours, has no keyboard,
// range, sizing or scrolling behaviour, and raises OnSelectCell only for a
// left press on a scrollable cell.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/widgets/exception.h"
#include "platform/widgets/win32/layout_gdi.h"
#include "platform/widgets/win32/win32_child_window.h"
#include "platform/widgets/win32/win32_string_grid.h"
#include "platform/windows/utf8_conversion.h"

namespace {

constexpr wchar_t PlaceholderGridClass[] = L"HidbenchPlaceholderGrid";

// The object and its child window are tied both ways: window_ holds the handle, and the window's
// user data holds a raw pointer back, which Procedure uses to reach Paint and Press. The window
// must therefore not outlive the object, which the destructor sees to.
class PlaceholderGrid final : public StringGrid {
 public:
  PlaceholderGrid(Component* owner, HWND parent, const ControlLayout& layout, int screenDpi,
                  int layoutDpi)
      : StringGrid(owner, layout.name),
        grid_(layout.grid),
        cells_(static_cast<std::size_t>(grid_.colCount * grid_.rowCount)),
        font_(CreateLayoutFont(layout.font, screenDpi, layoutDpi)) {
    // Each grid registers the class again. From the second grid on, the call fails because the
    // name is taken, and the first registration goes on serving, so the result is not checked.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A class background may be a system colour index plus one instead of a real brush; Windows
    // then erases with the current window colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = PlaceholderGridClass;
    RegisterClassExW(&windowClass);
    const ScaledRect place = ScaleLayoutRect(layout, screenDpi, layoutDpi);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    // A negative tab order keeps the grid out of the Tab sequence.
    if (layout.tabOrder >= 0) style |= WS_TABSTOP;
    window_ = CreateWindowExW(0, PlaceholderGridClass, L"", style,
                              place.left, place.top, place.width, place.height, parent, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) throw Exception("Cannot create the grid " + layout.name);
  }
  ~PlaceholderGrid() override {
    // The window goes first, while the members that Procedure may still reach through its stored
    // pointer exist.
    DestroyWindow(window_);
    if (font_ != nullptr) DeleteObject(font_);
  }

  bool Enabled() const override { return IsWindowEnabled(window_) != FALSE; }
  void SetEnabled(bool enabled) override { EnableWindow(window_, enabled); }
  bool Visible() const override { return IsWindowVisible(window_) != FALSE; }
  Bounds BoundsRect() const override { return ChildWindowBounds(window_); }
  bool Focused() const override { return GetFocus() == window_; }
  HWND Handle() const { return window_; }

  int ColCount() const override { return grid_.colCount; }
  int RowCount() const override { return grid_.rowCount; }
  int FixedCols() const override { return grid_.fixedCols; }
  int FixedRows() const override { return grid_.fixedRows; }
  std::string Cell(int col, int row) const override {
    return Inside(col, row) ? cells_[Index(col, row)] : std::string();
  }
  void SetCell(int col, int row, const std::string& text) override {
    // Writes outside the grid are dropped, just as Cell answers them with an empty string.
    if (!Inside(col, row)) return;
    cells_[Index(col, row)] = text;
    // The background has to be erased too: Paint draws text transparently, so the old text would
    // show through the new.
    InvalidateRect(window_, nullptr, TRUE);
  }
  // The layout may list fewer widths than there are columns. With widths {40, 60}, column 1 gives
  // 60 and column 2 the default width.
  int ColWidth(int col) const override {
    return col >= 0 && col < static_cast<int>(grid_.colWidths.size()) ? grid_.colWidths[col]
                                                                      : grid_.defaultColWidth;
  }
  int RowHeight(int row) const override {
    return row >= 0 && row < static_cast<int>(grid_.rowHeights.size()) ? grid_.rowHeights[row]
                                                                       : grid_.defaultRowHeight;
  }
  int GridLineWidth() const override { return grid_.gridLineWidth; }
  int Col() const override { return col_; }
  int Row() const override { return row_; }
  GridRect Selection() const override { return {col_, row_, col_, row_}; }
  // Nothing scrolls, so the first cell after the fixed ones is permanently the first in view.
  int LeftCol() const override { return grid_.fixedCols; }
  int TopRow() const override { return grid_.fixedRows; }

 private:
  bool Inside(int col, int row) const {
    return col >= 0 && row >= 0 && col < grid_.colCount && row < grid_.rowCount;
  }
  // Cells lie row after row: in a grid of 5 columns, column 2 of row 3 is at 3 * 5 + 2 = 17.
  // Callers check Inside first or loop within the counts.
  std::size_t Index(int col, int row) const {
    return static_cast<std::size_t>(row * grid_.colCount + col);
  }
  // Cell rectangles as the grid's settings give them, without scrolling.
  RECT CellRect(int col, int row) const {
    // Sums the columns before this one, each with its grid line. Widths 40 and 60 with a line of 1
    // put column 2 at 41 + 61 = 102.
    int left = 0;
    for (int c = 0; c < col; ++c) left += ColWidth(c) + grid_.gridLineWidth;
    int top = 0;
    for (int r = 0; r < row; ++r) top += RowHeight(r) + grid_.gridLineWidth;
    return {left, top, left + ColWidth(col), top + RowHeight(row)};
  }

  void Paint() {
    PAINTSTRUCT paint;
    // BeginPaint also marks the window as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window_, &paint);
    HGDIOBJ previous = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    for (int row = 0; row < grid_.rowCount; ++row) {
      for (int col = 0; col < grid_.colCount; ++col) {
        RECT cell = CellRect(col, row);
        FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        const std::wstring text = Utf8ToUtf16(cells_[Index(col, row)]);
        // Keeps the text off the frame: a cell from (0, 0) to (40, 20) leaves (2, 2) to (38, 18)
        // for it.
        InflateRect(&cell, -2, -2);
        // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as
        // it is instead of underlining the next letter.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
    }
    // The font must be out of the device context before the destructor can delete it.
    SelectObject(dc, previous);
    EndPaint(window_, &paint);
  }

  void Press(int x, int y) {
    // Starting at the fixed counts leaves presses on header cells without effect. A press on a
    // grid line lies in no rectangle and also falls through.
    for (int row = grid_.fixedRows; row < grid_.rowCount; ++row) {
      for (int col = grid_.fixedCols; col < grid_.colCount; ++col) {
        const RECT cell = CellRect(col, row);
        if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) continue;
        // The selection moves only if the handler agrees. No repaint follows, because Paint does
        // not show the selection.
        if (RaiseSelectCell(col, row)) {
          col_ = col;
          row_ = row;
        }
        return;
      }
    }
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* created =
          static_cast<PlaceholderGrid*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      // Messages arrive before CreateWindowExW returns, so the handle is stored here for the
      // methods they reach.
      created->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<PlaceholderGrid*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_PAINT) {
      self->Paint();
      return 0;
    }
    if (self != nullptr && message == WM_LBUTTONDOWN) {
      // Client coordinates are signed 16-bit values; without the cast, -1 would arrive as 65535.
      self->Press(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // Must stay declared before cells_, whose initializer reads the counts from it.
  GridLayout grid_;
  std::vector<std::string> cells_;
  HFONT font_;
  HWND window_ = nullptr;
  // col_ and row_ change only in Press, and together.
  int col_ = 1;
  int row_ = 1;
};

}  // namespace

std::unique_ptr<StringGrid> CreateWin32StringGrid(Component* owner, HWND parent,
                                                  const ControlLayout& layout, int screenDpi,
                                                  int layoutDpi) {
  return std::make_unique<PlaceholderGrid>(owner, parent, layout, screenDpi, layoutDpi);
}

HWND Win32StringGridWindow(const StringGrid& grid) {
  // Handle is not part of the StringGrid interface, hence the cast; a grid of another class gives
  // null.
  const auto* placeholder = dynamic_cast<const PlaceholderGrid*>(&grid);
  return placeholder != nullptr ? placeholder->Handle() : nullptr;
}
