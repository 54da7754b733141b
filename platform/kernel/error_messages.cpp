// FormatMessageA and LocalFree: the system's text for an error code.
//
// The last error holds errno values here, so the system's text is strerror's.
// Only the form the program uses is supported: the text of a system code, in
// a buffer that FormatMessageA allocates and LocalFree releases.
#include <cstdlib>
#include <cstring>

#include "platform/win32/win32.h"

namespace {

constexpr DWORD SupportedFlags =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD RequiredFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;

}  // namespace

extern "C" {

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID /*lpSource*/, DWORD dwMessageId,
                            DWORD /*dwLanguageId*/, LPSTR lpBuffer, DWORD nSize,
                            va_list* /*Arguments*/) {
  if ((dwFlags & RequiredFlags) != RequiredFlags || (dwFlags & ~SupportedFlags) != 0 ||
      lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is where the
  // address of the allocated text goes.
  auto* allocated = reinterpret_cast<LPSTR*>(lpBuffer);
  *allocated = nullptr;

  // strerror makes up "Unknown error N" for codes it has no text for; like
  // the system's message table, we have none for those.
  const int code = static_cast<int>(dwMessageId);
  if (code < 0 || (code != 0 && strerrorname_np(code) == nullptr)) {
    SetLastError(ENOMSG);
    return 0;
  }
  char scratch[256];
  const char* text = strerror_r(code, scratch, sizeof scratch);
  const std::size_t length = std::strlen(text);
  // nSize is the least number of characters to allocate.
  const std::size_t capacity = length + 1 > nSize ? length + 1 : nSize;
  auto* copy = static_cast<char*>(std::malloc(capacity));
  if (copy == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  std::memcpy(copy, text, length + 1);
  *allocated = copy;
  return static_cast<DWORD>(length);
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

}  // extern "C"
