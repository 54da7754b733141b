/*
 * Creates a native BUTTON window from a layout entry and turns its presses into the control's
 * click event. A press by the user comes back from the form through Notify, one by the program
 * through Click, and both end in RaiseClick.
 */
#include "platform/widgets/windows/win32_button.h"

#include "platform/widgets/exception.h"
#include "platform/widgets/windows/layout_gdi.h"
#include "platform/windows/utf8_conversion.h"

Win32Button::Win32Button(Component* owner, HWND parent, int id, const ControlLayout& layout,
                         int screenDpi, int layoutDpi)
    : Win32Control(owner, layout.name), font_(CreateLayoutFont(layout.font, screenDpi, layoutDpi)) {
  const ScaledRect place = ScaleLayoutRect(layout, screenDpi, layoutDpi);
  DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
  if (layout.tabOrder >= 0) style |= WS_TABSTOP;
  window_ = CreateWindowExW(0, L"BUTTON", Utf8ToUtf16(layout.caption).c_str(), style, place.left,
                            place.top, place.width, place.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    // The destructor does not run when the constructor throws, so the font is released here.
    if (font_ != nullptr) DeleteObject(font_);
    throw Exception("Cannot create the button " + layout.name);
  }
  // The window only borrows the font, which must live until the window is destroyed.
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

Win32Button::~Win32Button() {
  if (IsWindow(window_)) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

std::string Win32Button::Caption() const {
  return WindowTextUtf8(window_);
}

void Win32Button::Click() {
  if (Enabled()) RaiseClick();
}

void Win32Button::Notify(WORD code) {
  if (code == BN_CLICKED) RaiseClick();
}
