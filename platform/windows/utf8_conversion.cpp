/*
 * Converts text between UTF-8 and UTF-16 with two system calls each way, one to measure the result
 * and one to fill a string of that size.
 */
#include "platform/windows/utf8_conversion.h"

#include <limits>

std::wstring Utf8ToUtf16(std::string_view utf8) {
  // The system calls take an int length and reject 0, so empty and oversized input both give an
  // empty string.
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return {};
  const int length = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring utf16(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, utf16.data(), units);
  return utf16;
}

std::string Utf16ToUtf8(std::wstring_view utf16) {
  if (utf16.empty() || utf16.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return {};
  const int length = static_cast<int>(utf16.size());
  // The explicit length keeps embedded nulls and adds no terminator to the count: the single unit
  // U+00E9 measures 2 bytes.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}
