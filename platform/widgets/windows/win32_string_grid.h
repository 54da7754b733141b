// The string grid on Win32: a control of our own window class, drawn and
// driven by this backend (Windows has no string grid of its own).
#pragma once

#include <windows.h>

#include <memory>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"

// Creates the grid's window as a child of parent at the layout's place, with
// the layout's settings (cells, sizes, lines, colours, font, options), its
// sizes scaled from the layout's density to the screen's. The returned
// control owns the window; the owner is the form.
std::unique_ptr<StringGrid> CreateWin32StringGrid(Component* owner, HWND parent,
                                                  const ControlLayout& layout, int screenDpi,
                                                  int layoutDpi);

// The grid control's window, for the backend's tests (null for another grid).
HWND Win32StringGridWindow(const StringGrid& grid);
