// What every control of the Win32 backend shares: one child window answers
// for the control's state and place. The control creates and destroys it.
#pragma once

#include <windows.h>

#include "platform/widgets/controls.h"
#include "platform/widgets/windows/win32_child_window.h"

template <class Interface>
class Win32Control : public Interface {
 public:
  using Interface::Interface;

  bool Enabled() const override { return IsWindowEnabled(window_) != FALSE; }
  void SetEnabled(bool enabled) override { EnableWindow(window_, enabled ? TRUE : FALSE); }
  bool Visible() const override { return IsWindowVisible(window_) != FALSE; }
  Bounds BoundsRect() const override { return ChildWindowBounds(window_); }
  bool Focused() const override { return window_ != nullptr && GetFocus() == window_; }

 protected:
  HWND window_ = nullptr;
};
