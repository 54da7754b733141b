/*
 * Helpers that wrap window calls for the controls and the form, converting between UTF-16 and
 * UTF-8 and between screen, client and layout coordinates.
 */
#include "platform/widgets/windows/win32_child_window.h"

#include <vector>

#include "platform/widgets/windows/layout_gdi.h"
#include "platform/windows/utf8_conversion.h"

Bounds ChildWindowBounds(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // Maps the rectangle's two corners from the screen to the parent's client area.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string WindowTextUtf8(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // One more element for the terminator, which GetWindowTextW counts in its limit but not in its
  // result.
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  return Utf16ToUtf8(std::wstring_view(text.data(), copied > 0 ? copied : 0));
}

void SetWindowTextUtf8(HWND window, const std::string& text) {
  SetWindowTextW(window, Utf8ToUtf16(text).c_str());
}

ScaledRect ScaleLayoutRect(const ControlLayout& layout, int screenDpi, int layoutDpi) {
  return {ScaleToScreen(layout.left, screenDpi, layoutDpi),
          ScaleToScreen(layout.top, screenDpi, layoutDpi),
          ScaleToScreen(layout.width, screenDpi, layoutDpi),
          ScaleToScreen(layout.height, screenDpi, layoutDpi)};
}
