// What the Win32 backend's push buttons and static texts share: a child window
// of a form, created at its layout's place, whose notifications and colour
// requests the form's window hands back to it.
#pragma once

#include <windows.h>

#include <string>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"

class Win32ChildWindow {
 public:
  virtual ~Win32ChildWindow() = default;

  virtual HWND Handle() const = 0;
  // A WM_COMMAND notification the control sent its parent (BN_CLICKED, ...).
  virtual void Notify(WORD /*code*/) {}
  // WM_CTLCOLORSTATIC: prepares the device context and returns the brush of
  // the background, or null for the system's colours.
  virtual HBRUSH PrepareColors(HDC /*dc*/) { return nullptr; }
};

// The control's place in its parent's client area, in device pixels.
Bounds ChildWindowBounds(HWND window);

// The window's text as UTF-8, and replacing it from UTF-8.
std::string WindowTextUtf8(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);

// The layout's rectangle on a screen of another density.
struct ScaledRect {
  int left, top, width, height;
};
ScaledRect ScaleLayoutRect(const ControlLayout& layout, int screenDpi, int layoutDpi);
