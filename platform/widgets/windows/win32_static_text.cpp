/*
 * Creates a STATIC child window from a layout and adds a bevel to its frame. Where the layout has
 * a bevel, the constructor puts FrameProcedure in front of the control's own window procedure:
 * WM_NCCALCSIZE takes the bevel's pixels from the client area and WM_NCPAINT draws into them. Both
 * go by BevelWidth, so the space reserved and the space drawn agree. The brush and font belong to
 * the object and must outlast the window that uses them.
 */
#include "platform/widgets/windows/win32_static_text.h"

#include <commctrl.h>

#include "platform/widgets/exception.h"
#include "platform/widgets/windows/layout_gdi.h"
#include "platform/windows/utf8_conversion.h"

namespace {

DWORD AlignmentStyle(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center:
      return SS_CENTER;
    case TextAlignment::RightJustify:
      return SS_RIGHT;
    case TextAlignment::LeftJustify:
      break;
  }
  return SS_LEFT;
}

// DrawEdge takes its edge as one inner and one outer flag joined, and zero leaves that ring out. A
// raised inner cut with a lowered outer one gives BDR_RAISEDINNER | BDR_SUNKENOUTER, which is
// EDGE_ETCHED.
UINT InnerEdge(BevelCut cut) {
  if (cut == BevelCut::Raised) return BDR_RAISEDINNER;
  if (cut == BevelCut::Lowered) return BDR_SUNKENINNER;
  return 0;
}

UINT OuterEdge(BevelCut cut) {
  if (cut == BevelCut::Raised) return BDR_RAISEDOUTER;
  if (cut == BevelCut::Lowered) return BDR_SUNKENOUTER;
  return 0;
}

UINT BevelKindFlags(BevelKind kind) {
  if (kind == BevelKind::Flat) return BF_FLAT;
  if (kind == BevelKind::Soft) return BF_SOFT;
  return 0;
}

constexpr UINT_PTR FrameSubclassId = 1;

}  // namespace

Win32StaticText::Win32StaticText(Component* owner, HWND parent, const ControlLayout& layout,
                                 int screenDpi, int layoutDpi)
    : Win32Control(owner, layout.name),
      layout_(layout),
      textColor_(LayoutColorRef(layout.font.color)),
      background_(CreateSolidBrush(LayoutColorRef(layout.color))),
      font_(CreateLayoutFont(layout.font, screenDpi, layoutDpi)) {
  const ScaledRect place = ScaleLayoutRect(layout, screenDpi, layoutDpi);
  // No WS_TABSTOP and no SS_NOTIFY: a static text never takes the focus.
  DWORD style = WS_CHILD | WS_VISIBLE | AlignmentStyle(layout.alignment);
  DWORD extendedStyle = 0;
  if (layout.borderStyle == StaticBorderStyle::Sunken) extendedStyle |= WS_EX_CLIENTEDGE;
  if (layout.borderStyle == StaticBorderStyle::Single) style |= WS_BORDER;
  window_ = CreateWindowExW(extendedStyle, L"STATIC", Utf8ToUtf16(layout.caption).c_str(), style,
                            place.left, place.top, place.width, place.height, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    // The destructor does not run when a constructor throws, so the brush and font are released
    // here.
    DeleteObject(background_);
    if (font_ != nullptr) DeleteObject(font_);
    throw Exception("Cannot create the static text " + layout.name);
  }
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (BevelWidth() > 0) {
    SetWindowSubclass(window_, FrameProcedure, FrameSubclassId, reinterpret_cast<DWORD_PTR>(this));
    // The frame was measured when the window was created, before the bevel.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

Win32StaticText::~Win32StaticText() {
  // The window may already be gone, since Windows destroys children along with their parent. The
  // subclass comes off first, so that no message of the destruction reaches FrameProcedure with
  // this object.
  if (IsWindow(window_)) {
    RemoveWindowSubclass(window_, FrameProcedure, FrameSubclassId);
    DestroyWindow(window_);
  }
  DeleteObject(background_);
  if (font_ != nullptr) DeleteObject(font_);
}

std::string Win32StaticText::Caption() const {
  return WindowTextUtf8(window_);
}

void Win32StaticText::SetCaption(const std::string& text) {
  SetWindowTextUtf8(window_, text);
}

HBRUSH Win32StaticText::PrepareColors(HDC dc) {
  SetTextColor(dc, textColor_);
  SetBkColor(dc, LayoutColorRef(layout_.color));
  return background_;
}

int Win32StaticText::BevelWidth() const {
  if (layout_.bevelKind == BevelKind::None) return 0;
  return (layout_.bevelInner != BevelCut::None ? 1 : 0) +
         (layout_.bevelOuter != BevelCut::None ? 1 : 0);
}

void Win32StaticText::DrawBevel() const {
  // The bevel lies just outside the client area, inside the border.
  RECT window{};
  RECT client{};
  GetWindowRect(window_, &window);
  GetClientRect(window_, &client);
  // Client coordinates become screen ones, then relative to the window's corner, as the window DC
  // counts. A 100 by 30 window at (200, 150) with a 2-pixel border and a 2-pixel bevel has its
  // client area at (4, 4)-(96, 26); inflated by 2, that is (2, 2)-(98, 28), right inside the
  // border.
  MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  RECT bevel = client;
  OffsetRect(&bevel, -window.left, -window.top);
  InflateRect(&bevel, BevelWidth(), BevelWidth());
  HDC dc = GetWindowDC(window_);
  if (dc == nullptr) return;
  DrawEdge(dc, &bevel, InnerEdge(layout_.bevelInner) | OuterEdge(layout_.bevelOuter),
           BF_RECT | BevelKindFlags(layout_.bevelKind));
  ReleaseDC(window_, dc);
}

LRESULT CALLBACK Win32StaticText::FrameProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR data) {
  auto* text = reinterpret_cast<Win32StaticText*>(data);
  switch (message) {
    case WM_NCCALCSIZE: {
      // The border first (Windows' own), then the bevel inside it.
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      // The message carries one of two structures, told apart by wParam; in both, the default
      // handling has left the client rectangle in the first RECT.
      RECT* client = wParam != FALSE ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                     : reinterpret_cast<RECT*>(lParam);
      const int width = text->BevelWidth();
      InflateRect(client, -width, -width);
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      text->DrawBevel();
      return result;
    }
    default:
      return DefSubclassProc(window, message, wParam, lParam);
  }
}
