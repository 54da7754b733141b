// The Win32 string grid control: one object per grid window, which handles
// the window's messages. Internal to the backend; the rest of the program
// sees only StringGrid (win32_string_grid.h). Its work is split by job:
// messages and cells (win32_string_grid.cpp), the user's input
// (win32_string_grid_input.cpp), the view's geometry and scroll bars
// (win32_string_grid_view.cpp) and drawing (win32_string_grid_paint.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/grid_axis.h"
#include "platform/widgets/grid_navigation.h"
#include "platform/widgets/grid_user_input.h"
#include "platform/widgets/windows/win32_control.h"

class Win32StringGrid final : public Win32Control<StringGrid>, private GridUserInput {
 public:
  Win32StringGrid(Component* owner, HWND parent, const ControlLayout& layout, int screenDpi,
                  int layoutDpi);
  ~Win32StringGrid() override;

  HWND Window() const { return window_; }

  int ColCount() const override { return CellShape().colCount; }
  int RowCount() const override { return CellShape().rowCount; }
  int FixedCols() const override { return CellShape().fixedCols; }
  int FixedRows() const override { return CellShape().fixedRows; }
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  int ColWidth(int col) const override { return cols_.Size(col); }
  int RowHeight(int row) const override { return rows_.Size(row); }
  int GridLineWidth() const override { return cols_.LineWidth(); }
  int Col() const override { return Cursor().Current().col; }
  int Row() const override { return Cursor().Current().row; }
  GridRect Selection() const override { return Cursor().Selection(); }
  int LeftCol() const override { return leftCol_; }
  int TopRow() const override { return topRow_; }

 private:
  static void RegisterWindowClass(HINSTANCE instance);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CopyCurrentCellText(wchar_t* buffer, WPARAM capacity) const;

  // Input.
  void OnLeftButtonDown(POINT at, bool shift);
  void OnMouseMove(POINT at);
  void OnLeftButtonUp();
  bool OnKeyDown(WPARAM virtualKey);
  void OnScroll(int bar, int request, int position);
  // GridUserInput
  bool AllowCurrent(GridCell cell) override { return RaiseSelectCell(cell.col, cell.row); }
  void CursorChanged(bool currentMoved) override;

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

  std::string& CellText(GridCell cell) {
    return cells_[cell.row * CellShape().colCount + cell.col];
  }

  HFONT font_ = nullptr;
  GridAxis cols_;
  GridAxis rows_;
  unsigned options_;
  // Resolved when drawn, so that a desktop colour follows the desktop's.
  Color cellColor_;
  Color fixedColor_;
  Color textColor_;
  std::vector<std::string> cells_;
  int leftCol_;
  int topRow_;
  bool updatingScrollBars_ = false;
  enum class Drag { None, Cells, ColumnLine } drag_ = Drag::None;
  int sizingCol_ = -1;
  int sizingGrip_ = 0;  // from the pointer to the column's right edge
  // Where the column started in the view when the drag began. The drag
  // measures from there throughout: sizing can scroll the view (a narrower
  // column at the end of the range brings one more into view), and the
  // column's start then moves under the pointer.
  int sizingOrigin_ = 0;
};
