// Stand-ins for the backend's message box and application title, for a test
// program linked against a class library that does not define them yet. The
// linker takes these only where the library has none of its own; the grid
// tests replace the boxes with their own presenter anyway.
#include <windows.h>

#include "platform/widgets/application_title.h"
#include "platform/widgets/message_boxes.h"
#include "platform/windows/utf8_conversion.h"

void PresentModalMessageBox(const MessageBoxRequest& request) {
  MessageBoxW(nullptr, Utf8ToUtf16(request.text).c_str(), Utf8ToUtf16(request.title).c_str(),
              MB_OK | (request.kind == MessageBoxRequest::Kind::Error ? MB_ICONERROR : 0));
}

std::string ApplicationTitle() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return ApplicationTitleFromPath(Utf16ToUtf8(path));
}
