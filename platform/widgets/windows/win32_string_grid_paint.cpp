/*
 * Draws the string grid into an off-screen bitmap and copies the finished picture to the target in
 * one step. Paint fills the background, walks the rows and columns in view, hands their boxes to
 * PaintCell and then draws the grid lines just outside those boxes. PaintCell picks colours from
 * the cell's fixed, selected and current state and from the keyboard focus. It relies on the font
 * and transparent text background that Paint has already set on the device context.
 */
#include <windows.h>

#include <string>

#include "platform/widgets/grid_settings.h"
#include "platform/widgets/windows/layout_gdi.h"
#include "platform/widgets/windows/win32_string_grid_control.h"
#include "platform/windows/utf8_conversion.h"

namespace {

// Text starts this far inside its cell, as the class library draws it.
constexpr int TextMargin = 2;

}  // namespace

void Win32StringGrid::Paint(HDC target) {
  const SIZE view = ViewSize();
  if (view.cx <= 0 || view.cy <= 0) return;
  // Drawn off the screen first, so that a repaint never flickers.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP picture = CreateCompatibleBitmap(target, view.cx, view.cy);
  HGDIOBJ oldPicture = SelectObject(dc, picture);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);

  // A new bitmap's contents are undefined and the cells may end short of the view's edges, so the
  // whole view is filled first.
  const RECT whole{0, 0, view.cx, view.cy};
  HBRUSH background = CreateSolidBrush(LayoutColorRef(cellColor_));
  FillRect(dc, &whole, background);
  DeleteObject(background);

  HBRUSH line = CreateSolidBrush(LayoutColorRef(GridLineColor));
  const int lineWidth = cols_.LineWidth();
  for (int row = 0; row < CellShape().rowCount; ++row) {
    const int top = rows_.Start(row, topRow_);
    // A negative start means the row is not showing at this scroll position; later rows still may,
    // so only a start past the bottom edge ends the loop.
    if (top < 0) continue;
    if (top >= view.cy) break;
    for (int col = 0; col < CellShape().colCount; ++col) {
      const int left = cols_.Start(col, leftCol_);
      if (left < 0) continue;
      if (left >= view.cx) break;
      const RECT box{left, top, left + cols_.Size(col), top + rows_.Size(row)};
      PaintCell(dc, {col, row}, box);
      const bool fixed = col < CellShape().fixedCols || row < CellShape().fixedRows;
      const CellLines lines = LinesAfterCell(options_, fixed);
      // Both strips include the corner where they meet. With a line width of 1, a box ending at x
      // = 64 gets its right line in pixel column 64.
      const RECT right{box.right, box.top, box.right + lineWidth, box.bottom + lineWidth};
      const RECT below{box.left, box.bottom, box.right + lineWidth, box.bottom + lineWidth};
      if (lines.right) FillRect(dc, &right, line);
      if (lines.below) FillRect(dc, &below, line);
    }
  }
  DeleteObject(line);

  BitBlt(target, 0, 0, view.cx, view.cy, dc, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old objects go
  // back first.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPicture);
  DeleteObject(picture);
  DeleteDC(dc);
}

void Win32StringGrid::PaintCell(HDC dc, GridCell cell, const RECT& box) {
  const bool fixed = cell.col < CellShape().fixedCols || cell.row < CellShape().fixedRows;
  const bool focused = GetFocus() == window_;
  const bool current = cell == Cursor().Current();
  // As the class library draws it: the selected range highlighted, but the
  // current cell of a focused grid plain with a focus rectangle.
  const bool highlighted = !fixed && Cursor().IsSelected(cell) && !(current && focused);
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
    ExtTextOutW(dc, box.left + TextMargin, box.top + TextMargin, ETO_CLIPPED, &box, shown.c_str(),
                static_cast<UINT>(shown.size()), nullptr);
  }
  if (!fixed && current && focused) {
    // The dotted pattern takes its colours from the device context, so they are set here rather
    // than left as the cell's text colour.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &box);
  }
}
