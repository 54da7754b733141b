// The Win32 string grid with the main window's layout, in a real top-level
// window: its sizes and colours as drawn, and what the user's mouse, keys and
// wheel (Win32 messages) do to the current cell, the range and the view.
#include "platform/widgets/windows/win32_string_grid.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/tform1_layout.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "tests/support/widgets/user_input.h"

namespace {

using user_input::Key;

struct CellEvent {
  int col;
  int row;
  bool operator==(const CellEvent&) const = default;
};

void PrintTo(const CellEvent& event, std::ostream* os) {
  *os << "(" << event.col << ", " << event.row << ")";
}

const ControlLayout& GridLayoutOfTForm1() {
  for (const ControlLayout& control : TForm1Layout().controls)
    if (control.name == "StringGrid1") return control;
  std::abort();
}

// A client area's pixels, as the window draws them.
class Picture {
 public:
  explicit Picture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PrintWindow(window, dc, PW_CLIENTONLY);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    pixels_.assign(pixels, pixels + static_cast<std::size_t>(width_) * height_);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }

  COLORREF At(int x, int y) const {
    const DWORD bgr = pixels_.at(static_cast<std::size_t>(y) * width_ + x);
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  }
  bool AnyIn(const RECT& box, COLORREF color) const {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        if (At(x, y) == color) return true;
    return false;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<DWORD> pixels_;
};

class Win32StringGridTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterHostClass();
    host_ = CreateWindowExW(0, HostClass, L"Grid", WS_OVERLAPPEDWINDOW, 0, 0, 930, 765, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (host_ == nullptr) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "no window can be made here";
      GTEST_SKIP() << "no window can be made here (under Wine: no X display in DISPLAY)";
    }
    // Another control to take the focus, for the Tab key.
    button_ = CreateWindowExW(0, L"BUTTON", L"Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 80,
                              24, host_, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The layout's own density: its pixel sizes hold as they are.
    grid_ = CreateWin32StringGrid(nullptr, host_, GridLayoutOfTForm1(), 96, 96);
    grid_->OnSelectCell = [this](Component* sender, int col, int row, bool& canSelect) {
      EXPECT_EQ(sender, grid_.get());
      selected_.push_back({col, row});
      canSelect = !refuse_;
    };
    window_ = Win32StringGridWindow(*grid_);
    ASSERT_NE(window_, nullptr);
    ShowWindow(host_, SW_SHOWNORMAL);
    UpdateWindow(host_);
    previousPresenter_ = SetMessageBoxPresenter([](const MessageBoxRequest& request) {
      ADD_FAILURE() << "a box was shown: " << request.text;
    });
  }

  void TearDown() override {
    if (host_ == nullptr) return;
    SetMessageBoxPresenter(std::move(previousPresenter_));
    grid_.reset();
    DestroyWindow(host_);
  }

  static void RegisterHostClass() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), HostClass, &existing)) return;
    WNDCLASSEXW host{};
    host.cbSize = sizeof(host);
    host.lpfnWndProc = HostProc;
    host.hInstance = GetModuleHandleW(nullptr);
    host.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    host.lpszClassName = HostClass;
    RegisterClassExW(&host);
  }

  // What a form does for the dialog manager: Tab moves the focus to the
  // next control that takes it.
  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NEXTDLGCTL && !LOWORD(lParam)) {
      SetFocus(GetNextDlgTabItem(window, GetFocus(), wParam != 0));
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  CellEvent Current() const { return {grid_->Col(), grid_->Row()}; }
  SIZE View() const {
    RECT client{};
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
  }

  static constexpr wchar_t HostClass[] = L"HidbenchGridTestHost";
  HWND host_ = nullptr;
  HWND button_ = nullptr;
  HWND window_ = nullptr;
  std::unique_ptr<StringGrid> grid_;
  std::vector<CellEvent> selected_;
  bool refuse_ = false;
  MessageBoxPresenter previousPresenter_;
};

TEST_F(Win32StringGridTest, HasTheLayoutsSizesAndStartsAtTheFirstCell) {
  EXPECT_EQ(grid_->BoundsRect(), (Bounds{8, 192, 889, 521}));
  EXPECT_EQ(grid_->ColCount(), 10);
  EXPECT_EQ(grid_->RowCount(), 20);
  EXPECT_EQ(grid_->FixedCols(), 1);
  EXPECT_EQ(grid_->FixedRows(), 1);
  const int widths[] = {150, 681, 150, 150, 150, 150, 150, 150, 150, 150};
  for (int col = 0; col < 10; ++col) EXPECT_EQ(grid_->ColWidth(col), widths[col]) << col;
  const int heights[] = {24, 29, 24, 25, 24, 24, 24, 24, 24, 24,
                         24, 24, 24, 24, 24, 24, 24, 24, 24, 24};
  for (int row = 0; row < 20; ++row) EXPECT_EQ(grid_->RowHeight(row), heights[row]) << row;
  EXPECT_EQ(grid_->GridLineWidth(), 2);
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 1, 1, 1}));

  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_TRUE(style & WS_TABSTOP);
  EXPECT_TRUE(style & WS_BORDER);
  // Neither the columns nor the rows fit: both bars are shown.
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof(bar);
  ASSERT_TRUE(GetScrollBarInfo(window_, OBJID_HSCROLL, &bar));
  EXPECT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  ASSERT_TRUE(GetScrollBarInfo(window_, OBJID_VSCROLL, &bar));
  EXPECT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  EXPECT_TRUE(selected_.empty());  // opening raises no selection event
}

TEST_F(Win32StringGridTest, OnADenserScreenCellsAndPlaceScaleButLinesDoNot) {
  const std::unique_ptr<StringGrid> scaled =
      CreateWin32StringGrid(nullptr, host_, GridLayoutOfTForm1(), 120, 96);
  EXPECT_EQ(scaled->BoundsRect(), (Bounds{10, 240, 1111, 651}));
  EXPECT_EQ(scaled->ColWidth(0), 188);  // 187.5, rounded as the class library rounds
  EXPECT_EQ(scaled->ColWidth(1), 851);
  EXPECT_EQ(scaled->RowHeight(1), 36);
  EXPECT_EQ(scaled->RowHeight(3), 31);
  EXPECT_EQ(scaled->GridLineWidth(), 2);
}

TEST_F(Win32StringGridTest, DrawsFixedCellsCellsLinesTextAndTheCurrentCell) {
  grid_->SetCell(2, 0, "2");
  grid_->SetCell(1, 3, "Жук");
  const COLORREF fixed = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  const COLORREF cell = GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF purple = RGB(128, 0, 128);

  Picture unfocused(window_);
  // Column 0 is 150 wide, its line 2; row 0 is 24 high, row 1 29.
  EXPECT_EQ(unfocused.At(75, 12), fixed);       // the corner
  EXPECT_EQ(unfocused.At(400, 12), fixed);      // the fixed row
  EXPECT_EQ(unfocused.At(75, 100), fixed);      // the fixed column
  EXPECT_EQ(unfocused.At(400, 120), cell);      // row 4, column 1
  EXPECT_EQ(unfocused.At(400, 40), highlight);  // the current cell of an unfocused grid
  for (int x : {150, 151}) EXPECT_NE(unfocused.At(x, 120), cell) << "line at " << x;
  EXPECT_EQ(unfocused.At(152, 120), cell);
  EXPECT_EQ(unfocused.At(149, 120), fixed);
  for (int y : {24, 25}) EXPECT_NE(unfocused.At(400, y), fixed) << "line at " << y;
  EXPECT_EQ(unfocused.At(400, 26), highlight);
  // Row 3 is 27 pixels below row 2 (26 + 31 + 26 = 83).
  EXPECT_TRUE(unfocused.AnyIn({154, 85, 230, 83 + 25}, purple));
  EXPECT_TRUE(unfocused.AnyIn({835 + 2, 2, 835 + 40, 24}, purple));  // "2" over column 2

  SetFocus(window_);
  Picture focused(window_);
  // Focused, the current cell is drawn plain, with a focus rectangle.
  EXPECT_EQ(focused.At(400, 40), cell);
  EXPECT_FALSE(focused.AnyIn({152, 26, 833, 55}, highlight));
  EXPECT_TRUE(focused.AnyIn({152, 30, 153, 50}, RGB(0, 0, 0)));  // its dotted left edge
}

TEST_F(Win32StringGridTest, PressesSelectTheCellUnderTheMouse) {
  user_input::PressCell(*grid_, 2, 15);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}}));
  EXPECT_EQ(Current(), (CellEvent{2, 15}));
  EXPECT_EQ(grid_->Selection(), (GridRect{2, 15, 2, 15}));
  EXPECT_TRUE(grid_->Focused());

  user_input::PressCell(*grid_, 2, 15);  // again on the current cell
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}, {2, 15}}));

  user_input::PressCell(*grid_, 4, 5, user_input::Shift);  // stretches only
  EXPECT_EQ(selected_.size(), 2u);
  EXPECT_EQ(Current(), (CellEvent{2, 15}));
  EXPECT_EQ(grid_->Selection(), (GridRect{2, 5, 4, 15}));

  selected_.clear();
  user_input::DoubleClickCell(*grid_, 3, 2);  // the second press raises nothing
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 2}}));
  EXPECT_EQ(Current(), (CellEvent{3, 2}));

  selected_.clear();
  user_input::DragCells(*grid_, 2, 4, 5, 6);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 4}}));
  EXPECT_EQ(Current(), (CellEvent{2, 4}));
  EXPECT_EQ(grid_->Selection(), (GridRect{2, 4, 5, 6}));

  selected_.clear();
  user_input::DragCells(*grid_, 3, 3, 9, 19);  // past the view's edges: it scrolls
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 3}}));
  EXPECT_EQ(grid_->Selection(), (GridRect{3, 3, 9, 19}));
}

TEST_F(Win32StringGridTest, KeysThatMoveTheCurrentCellRaiseTheEvent) {
  user_input::PressCell(*grid_, 2, 15);
  struct KeyCase {
    Key key;
    unsigned modifiers;
    CellEvent to;
    GridRect range;
  };
  const KeyCase cases[] = {
      {Key::Up, 0, {2, 14}, {2, 14, 2, 14}},
      {Key::Down, 0, {2, 15}, {2, 15, 2, 15}},
      {Key::Right, 0, {3, 15}, {3, 15, 3, 15}},
      {Key::Left, 0, {2, 15}, {2, 15, 2, 15}},
      {Key::Right, user_input::Shift, {3, 15}, {2, 15, 3, 15}},  // the far corner stays
      {Key::Down, user_input::Shift, {3, 16}, {2, 15, 3, 16}},
      {Key::Home, 0, {1, 16}, {1, 16, 1, 16}},
      {Key::End, 0, {9, 16}, {9, 16, 9, 16}},
      {Key::Home, user_input::Control, {1, 1}, {1, 1, 1, 1}},
      {Key::End, user_input::Control, {9, 19}, {9, 19, 9, 19}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " to (" << c.to.col
                                    << ", " << c.to.row << ")");
    selected_.clear();
    user_input::PressKey(*grid_, c.key, c.modifiers);
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(selected_, (std::vector<CellEvent>{c.to}));
    EXPECT_EQ(grid_->Selection(), c.range);
  }
  // The view followed the current cell to the far corner, by whole columns and rows.
  EXPECT_EQ(grid_->LeftCol(), 6);
  EXPECT_EQ(grid_->TopRow(), 2);

  selected_.clear();
  user_input::PressKey(*grid_, Key::PageUp);
  EXPECT_LT(Current().row, 19);
  EXPECT_EQ(selected_.size(), 1u);
  user_input::PressKey(*grid_, Key::PageDown);
  EXPECT_EQ(Current(), (CellEvent{9, 19}));

  // Keys never leave the movable cells, and a key that moves nothing raises
  // nothing; Tab and letters do not move between cells either.
  user_input::PressKey(*grid_, Key::Home, user_input::Control);
  selected_.clear();
  for (Key key : {Key::Up, Key::Left, Key::Letter, Key::Tab}) user_input::PressKey(*grid_, key);
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_TRUE(selected_.empty());
}

TEST_F(Win32StringGridTest, WheelStepsMoveTheCurrentCellOneRow) {
  user_input::TurnWheel(*grid_, 1);
  user_input::TurnWheel(*grid_, 2);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{1, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(grid_->TopRow(), 1);  // moved, not scrolled
  user_input::TurnWheel(*grid_, -1);
  EXPECT_EQ(Current(), (CellEvent{1, 3}));

  selected_.clear();
  user_input::TurnWheel(*grid_, -5);  // never above row 1
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_EQ(selected_.size(), 2u);
  user_input::PressCell(*grid_, 4, 18);
  selected_.clear();
  user_input::TurnWheel(*grid_, 3);  // nor below row 19
  EXPECT_EQ(Current(), (CellEvent{4, 19}));
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{4, 19}}));
}

TEST_F(Win32StringGridTest, ARefusedCellStaysUnselectedAndWritesRaiseNothing) {
  grid_->SetCell(1, 1, "/dev/hidraw0");
  grid_->SetCell(0, 0, "   №");
  EXPECT_EQ(grid_->Cell(1, 1), "/dev/hidraw0");
  EXPECT_EQ(grid_->Cell(0, 0), "   №");
  EXPECT_EQ(grid_->Cell(10, 0), "");
  grid_->SetCell(10, 0, "outside");  // ignored
  EXPECT_TRUE(selected_.empty());

  refuse_ = true;
  user_input::PressCell(*grid_, 3, 3);
  user_input::PressKey(*grid_, Key::Down);
  user_input::TurnWheel(*grid_, 1);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 3}, {1, 2}, {1, 2}}));
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 1, 1, 1}));
}

TEST_F(Win32StringGridTest, ScrollBarsMoveByWholeColumnsAndRows) {
  struct Direction {
    const char* name;
    UINT message;
    int bar;
    int (StringGrid::*first)() const;
    int last;  // the first one in view at the end of the range
  };
  // Columns 6 to 9 (4 × 152) fit beside the fixed one, 5 do not; rows 2 to 19
  // fit below the fixed row, rows 1 to 19 do not.
  const Direction directions[] = {
      {"columns", WM_HSCROLL, SB_HORZ, &StringGrid::LeftCol, 6},
      {"rows", WM_VSCROLL, SB_VERT, &StringGrid::TopRow, 2},
  };
  for (const Direction& d : directions) {
    SCOPED_TRACE(d.name);
    std::vector<int> seen = {(grid_.get()->*d.first)()};
    for (int step = 0; step < 12; ++step) {
      SendMessageW(window_, d.message, SB_LINEDOWN, 0);
      const int first = (grid_.get()->*d.first)();
      EXPECT_EQ(GetScrollPos(window_, d.bar), first - 1);
      if (first == seen.back()) break;
      seen.push_back(first);
    }
    std::vector<int> expected;
    for (int first = 1; first <= d.last; ++first) expected.push_back(first);
    EXPECT_EQ(seen, expected);
    SendMessageW(window_, d.message, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ((grid_.get()->*d.first)(), 1);
    SendMessageW(window_, d.message, SB_BOTTOM, 0);
    EXPECT_EQ((grid_.get()->*d.first)(), d.last);
  }
  EXPECT_TRUE(selected_.empty());  // scrolling selects nothing

  // At the end of the range the last column ends inside the view, and the
  // first one in view starts right after the fixed one.
  grid_->SetCell(6, 0, "6");
  Picture end(window_);
  const SIZE view = View();
  const int lastEnd = 152 + 4 * 152;
  ASSERT_LT(lastEnd, view.cx);
  EXPECT_EQ(end.At(lastEnd + 4, 200), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(end.At(view.cx - 1, 200), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(end.At(151, 200), GetSysColor(COLOR_WINDOW));  // the fixed column's line
  EXPECT_EQ(end.At(152, 200), GetSysColor(COLOR_WINDOW));
  EXPECT_TRUE(end.AnyIn({154, 2, 200, 24}, RGB(128, 0, 128)));  // the "6" of column 6
}

TEST_F(Win32StringGridTest, DraggingALineInTheFixedRowSizesItsColumn) {
  // The pointer over the line shows the sizing cursor.
  POINT onLine{834, 12};
  ClientToScreen(window_, &onLine);
  SetCursorPos(onLine.x, onLine.y);
  SendMessageW(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));

  user_input::DragColumnLine(*grid_, 1, -81);
  EXPECT_EQ(grid_->ColWidth(1), 600);
  user_input::DragColumnLine(*grid_, 0, 20);
  EXPECT_EQ(grid_->ColWidth(0), 170);
  EXPECT_EQ(grid_->ColWidth(2), 150);
  EXPECT_TRUE(selected_.empty());  // sizing selects nothing
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
}

TEST_F(Win32StringGridTest, SizingAColumnAtTheEndOfTheRangeFollowsTheDrag) {
  // At the end of the range columns 6 to 9 are in view. Narrowing column 6
  // past about 107 pixels lets column 5 in as well: the view scrolls back one
  // column while the drag goes on, and the width still follows the pointer.
  user_input::PressKey(*grid_, user_input::Key::End);
  ASSERT_EQ(grid_->LeftCol(), 6);
  user_input::DragColumnLine(*grid_, 6, -100);
  EXPECT_EQ(grid_->ColWidth(6), 50);
  EXPECT_EQ(grid_->LeftCol(), 5);
  for (const int col : {5, 7, 8, 9}) EXPECT_EQ(grid_->ColWidth(col), 150) << col;
}

TEST_F(Win32StringGridTest, TabLeavesTheGridForTheNextControl) {
  SetFocus(window_);
  const LRESULT wanted = SendMessageW(window_, WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(wanted & DLGC_WANTARROWS);
  EXPECT_FALSE(wanted & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS));

  user_input::PressKey(*grid_, Key::Tab);
  EXPECT_EQ(GetFocus(), button_);
  EXPECT_FALSE(grid_->Focused());
  EXPECT_TRUE(selected_.empty());
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
}

}  // namespace
