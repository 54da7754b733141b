// The push button on Win32: a BUTTON control in the layout's bold font. While
// it is disabled Windows draws it greyed and it takes no input.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/windows/win32_child_window.h"
#include "platform/widgets/windows/win32_control.h"

class Win32Button final : public Win32Control<Button>, public Win32ChildWindow {
 public:
  // The child window's identifier is id; its sizes are scaled from the
  // layout's density to the screen's.
  Win32Button(Component* owner, HWND parent, int id, const ControlLayout& layout, int screenDpi,
              int layoutDpi);
  ~Win32Button() override;

  std::string Caption() const override;
  void Click() override;

  HWND Handle() const override { return window_; }
  void Notify(WORD code) override;

 private:
  HFONT font_ = nullptr;
};
