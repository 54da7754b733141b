// The application's title on Win32, from the executable's path as the loader
// knows it.
#include <windows.h>

#include <string>

#include "platform/widgets/application_title.h"
#include "platform/windows/utf8_conversion.h"

std::string ApplicationTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Truncated: try again with room for a long path.
    path.resize(path.size() * 2);
  }
  return ApplicationTitleFromPath(Utf16ToUtf8(path));
}
