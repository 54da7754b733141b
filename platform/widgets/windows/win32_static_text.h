// The static text on Win32: a STATIC control that centres (or justifies) its
// text, in the layout's colours and font, and never takes the focus.
//
// Its frame, from the outside in: the border (sunken: Windows' 2-pixel sunken
// edge; single: a 1-pixel black line), then the bevel, one pixel for each of
// its cuts that is not None, drawn flat (or soft) as the layout's bevel kind
// says; the text's area lies inside both.
#pragma once

#include <windows.h>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/windows/win32_child_window.h"
#include "platform/widgets/windows/win32_control.h"

class Win32StaticText final : public Win32Control<StaticText>, public Win32ChildWindow {
 public:
  Win32StaticText(Component* owner, HWND parent, const ControlLayout& layout, int screenDpi,
                  int layoutDpi);
  ~Win32StaticText() override;

  std::string Caption() const override;
  void SetCaption(const std::string& text) override;

  HWND Handle() const override { return window_; }
  HBRUSH PrepareColors(HDC dc) override;

 private:
  static LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
  // Pixels of the bevel on each side.
  int BevelWidth() const;
  void DrawBevel() const;

  const ControlLayout layout_;
  COLORREF textColor_;
  HBRUSH background_ = nullptr;
  HFONT font_ = nullptr;
};
