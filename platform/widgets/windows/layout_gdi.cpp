/*
 * Turns a layout's colours, fonts and sizes into GDI values. Fonts and control rectangles both
 * pass through ScaleToScreen, so text and controls grow by the same ratio.
 */
#include "platform/widgets/windows/layout_gdi.h"

#include <string>

#include "platform/windows/utf8_conversion.h"

COLORREF LayoutColorRef(const Color& color) {
  switch (color.system) {
    case Color::System::None:
      // None falls through to the colour's own red, green and blue below.
      break;
    case Color::System::BtnFace:
      return GetSysColor(COLOR_BTNFACE);
    case Color::System::Window:
      return GetSysColor(COLOR_WINDOW);
    case Color::System::WindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    case Color::System::GrayText:
      return GetSysColor(COLOR_GRAYTEXT);
    case Color::System::GradientActiveCaption:
      return GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  }
  return RGB(color.red, color.green, color.blue);
}

HFONT CreateLayoutFont(const FontLayout& font, int screenDpi, int layoutDpi) {
  LOGFONTW description{};
  // A negative height asks for the characters' height, without the leading.
  description.lfHeight = -ScaleToScreen(font.height, screenDpi, layoutDpi);
  description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = static_cast<BYTE>(font.charset);
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring name = Utf8ToUtf16(font.name);
  // A face name holds 31 characters and a terminator; _TRUNCATE cuts a longer name instead of
  // raising a runtime error.
  wcsncpy_s(description.lfFaceName, LF_FACESIZE, name.c_str(), _TRUNCATE);
  return CreateFontIndirectW(&description);
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int ScaleToScreen(int layoutPixels, int screenDpi, int layoutDpi) {
  // A layout without a usable density keeps its sizes, which also avoids dividing by zero.
  if (layoutDpi <= 0 || screenDpi == layoutDpi) return layoutPixels;
  // 13 pixels from 96 to 144 dpi are 19.5, rounded to 20.
  return MulDiv(layoutPixels, screenDpi, layoutDpi);
}
