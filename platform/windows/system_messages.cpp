#include "platform/windows/system_messages.h"

#include <cstring>
#include <string>

#include "platform/windows/utf8_conversion.h"

namespace {

// Frees a LocalAlloc buffer when it goes out of scope.
struct LocalBuffer {
  ~LocalBuffer() {
    if (text != nullptr) LocalFree(text);
  }
  LPWSTR text = nullptr;
};

}  // namespace

DWORD WINAPI FormatMessageUtf8(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                               LPSTR buffer, DWORD size, va_list* arguments) {
  if ((flags & FORMAT_MESSAGE_FROM_STRING) != 0)
    return FormatMessageA(flags, source, messageId, languageId, buffer, size, arguments);

  // The wide text, always in a buffer of the system's; `size` counts bytes of
  // the UTF-8 result, not units of this one.
  LocalBuffer wide;
  const DWORD units =
      FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, source, messageId, languageId,
                     reinterpret_cast<LPWSTR>(&wide.text), 0, arguments);
  if (units == 0 || wide.text == nullptr) return 0;
  const std::string utf8 = Utf16ToUtf8(std::wstring_view(wide.text, units));
  const DWORD bytes = static_cast<DWORD>(utf8.size());

  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    auto* text = static_cast<LPSTR>(LocalAlloc(LMEM_FIXED, bytes + 1));
    if (text == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(text, utf8.c_str(), bytes + 1);
    *reinterpret_cast<LPSTR*>(buffer) = text;
    return bytes;
  }
  if (buffer == nullptr || bytes >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, utf8.c_str(), bytes + 1);
  return bytes;
}
