// A stored layout's colours, fonts and pixel sizes as the Win32 backend's
// controls draw them: GDI colours, fonts and device pixels.
#pragma once

#include <windows.h>

#include "platform/widgets/form_layout.h"

// An RGB value as it is; a desktop colour from the system's settings.
COLORREF LayoutColorRef(const Color& color);

// The layout's font at the given screen density: its height is that of the
// characters, in pixels at the layout's density. The caller owns the font
// (DeleteObject).
HFONT CreateLayoutFont(const FontLayout& font, int screenDpi, int layoutDpi);

// The screen's vertical density in pixels per inch (96 unless the desktop is
// scaled).
int ScreenDpi();

// A size or position of the layout on a screen of another density, as the
// class library scales forms: in proportion, rounded to the nearest pixel.
int ScaleToScreen(int layoutPixels, int screenDpi, int layoutDpi);
