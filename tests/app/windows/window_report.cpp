// window_report CAPTION: what a person sees of the program's window, read from
// another process under the same Windows session as plain Win32 messages.
// Prints, in UTF-8, the window's outer rectangle and then one line for each of
// its child windows in their order (the tab order), all in screen pixels:
//
//   window LEFT TOP WIDTH HEIGHT
//   child CLASS ENABLED LEFT TOP WIDTH HEIGHT TEXT
//
// Exit code 1 when no form window has that caption.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/widgets/windows/win32_form_window.h"
#include "platform/windows/utf8_conversion.h"

namespace {

std::string Text(HWND window) {
  // WM_GETTEXT, as another process must ask.
  wchar_t text[1024] = {};
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return Utf16ToUtf8(text);
}

void PrintRect(const RECT& rect) {
  std::printf(" %ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_report CAPTION\n");
    return 2;
  }
  HWND form = FindWindowW(FormWindowClassName, Utf8ToUtf16(argv[1]).c_str());
  if (form == nullptr) return 1;
  RECT rect{};
  GetWindowRect(form, &rect);
  std::printf("window");
  PrintRect(rect);
  std::printf("\n");
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t windowClass[64] = {};
    GetClassNameW(child, windowClass, 64);
    GetWindowRect(child, &rect);
    std::printf("child %s %d", Utf16ToUtf8(windowClass).c_str(), IsWindowEnabled(child) ? 1 : 0);
    PrintRect(rect);
    std::printf(" %s\n", Text(child).c_str());
  }
  return 0;
}
