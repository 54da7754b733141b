#include "platform/widgets/windows/win32_string_grid.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/widgets/grid_settings.h"
#include "platform/widgets/windows/layout_gdi.h"
#include "platform/widgets/windows/win32_string_grid_control.h"
#include "platform/windows/utf8_conversion.h"

namespace {

constexpr wchar_t WindowClass[] = L"HidbenchStringGrid";

// The layout's column widths (row heights) at the screen's density. As the
// class library scales a grid, only the cells grow: the grid lines keep their
// width.
std::vector<int> ScreenSizes(const std::vector<int>& given, int count, int defaultSize,
                             int screenDpi, int layoutDpi) {
  std::vector<int> sizes = LayoutGridSizes(given, count, defaultSize);
  for (int& size : sizes) size = ScaleToScreen(size, screenDpi, layoutDpi);
  return sizes;
}

}  // namespace

void Win32StringGrid::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, WindowClass, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // Double clicks arrive as their own message, so that the second press is
  // not taken for a press.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = WindowClass;
  RegisterClassExW(&windowClass);
}

Win32StringGrid::Win32StringGrid(Component* owner, HWND parent, const ControlLayout& layout,
                                 int screenDpi, int layoutDpi)
    : Win32Control(owner, layout.name),
      GridUserInput(LayoutGridShape(layout.grid), layout.grid.options),
      cols_(ScreenSizes(layout.grid.colWidths, CellShape().colCount, layout.grid.defaultColWidth,
                        screenDpi, layoutDpi),
            CellShape().fixedCols, layout.grid.gridLineWidth),
      rows_(ScreenSizes(layout.grid.rowHeights, CellShape().rowCount, layout.grid.defaultRowHeight,
                        screenDpi, layoutDpi),
            CellShape().fixedRows, layout.grid.gridLineWidth),
      options_(layout.grid.options),
      cellColor_(layout.color),
      fixedColor_(layout.grid.fixedColor),
      textColor_(layout.font.color),
      cells_(static_cast<std::size_t>(CellShape().colCount) * CellShape().rowCount),
      leftCol_(CellShape().fixedCols),
      topRow_(CellShape().fixedRows) {
  font_ = CreateLayoutFont(layout.font, screenDpi, layoutDpi);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterWindowClass(instance);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | WS_BORDER;
  window_ = CreateWindowExW(
      0, WindowClass, L"", style, ScaleToScreen(layout.left, screenDpi, layoutDpi),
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
  if (font_ != nullptr) DeleteObject(font_);
}

std::string Win32StringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= CellShape().colCount || row < 0 || row >= CellShape().rowCount) return {};
  return cells_[row * CellShape().colCount + col];
}

void Win32StringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= CellShape().colCount || row < 0 || row >= CellShape().rowCount) return;
  CellText({col, row}) = text;
  // A program's write repaints the cell and raises nothing.
  Repaint();
}

// The grid's window text is the current cell's, so that another program (a
// screen reader, a test script) can read what the user is on, the way it reads
// any other control's text: WM_GETTEXT is the message Windows carries between
// processes.
LRESULT Win32StringGrid::CopyCurrentCellText(wchar_t* buffer, WPARAM capacity) const {
  if (buffer == nullptr || capacity == 0) return 0;
  const std::wstring text = Utf8ToUtf16(Cell(Col(), Row()));
  const std::size_t length = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(text.data(), length, buffer);
  buffer[length] = L'\0';
  return static_cast<LRESULT>(length);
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
  if (grid == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    grid->window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return grid->Handle(message, wParam, lParam);
}

LRESULT Win32StringGrid::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SYSCOLORCHANGE:
      Repaint();
      return 0;
    case WM_SIZE:
      UpdateScrollBars();
      Repaint();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Repaint();
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Utf8ToUtf16(Cell(Col(), Row())).size());
    case WM_GETTEXT:
      return CopyCurrentCellText(reinterpret_cast<wchar_t*>(lParam), wParam);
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
      drag_ = Drag::None;
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        POINT pointer;
        GetCursorPos(&pointer);
        ScreenToClient(window_, &pointer);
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
      Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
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

std::unique_ptr<StringGrid> CreateWin32StringGrid(Component* owner, HWND parent,
                                                  const ControlLayout& layout, int screenDpi,
                                                  int layoutDpi) {
  return std::make_unique<Win32StringGrid>(owner, parent, layout, screenDpi, layoutDpi);
}

HWND Win32StringGridWindow(const StringGrid& grid) {
  const auto* win32 = dynamic_cast<const Win32StringGrid*>(&grid);
  return win32 != nullptr ? win32->Window() : nullptr;
}
