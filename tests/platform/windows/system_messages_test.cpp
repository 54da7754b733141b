/*
 * Checks FormatMessageUtf8 against the system's own FormatMessageW, whose UTF-16 text is converted
 * with Utf16ToUtf8 to give the expected value. Text and length are checked both in a buffer the
 * call allocates and in one the caller owns. As the expected text comes from the running system,
 * no wording is fixed here.
 */
#include "platform/windows/system_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/windows/utf8_conversion.h"

namespace {

constexpr DWORD FromSystem = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;

// The system's own text, by the wide call.
std::string WideText(DWORD code, DWORD language) {
  LPWSTR text = nullptr;
  const DWORD units = FormatMessageW(FromSystem, nullptr, code, language,
                                     reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // The count is in UTF-16 units without the terminator; a failed call gives 0 and so an empty
  // string.
  std::string utf8 = units != 0 ? Utf16ToUtf8(std::wstring_view(text, units)) : std::string();
  if (text != nullptr) LocalFree(text);
  return utf8;
}

struct Formatted {
  DWORD length = 0;
  std::string text;
};

Formatted FormatUtf8(DWORD code, DWORD language) {
  LPSTR text = nullptr;
  Formatted result;
  result.length = FormatMessageUtf8(FromSystem, nullptr, code, language,
                                    reinterpret_cast<LPSTR>(&text), 0, nullptr);
  if (text != nullptr) {
    // Copied up to the terminator, so comparing length with text.size() also shows that length
    // leaves the terminator out.
    result.text = text;
    // LocalFree returns null on success, so the buffer must be one that LocalFree can release.
    EXPECT_EQ(LocalFree(text), nullptr);
  }
  return result;
}

TEST(SystemMessagesTest, GivesTheSystemsTextInAnAllocatedBuffer) {
  const Formatted message = FormatUtf8(ERROR_FILE_NOT_FOUND, LANG_USER_DEFAULT);
  ASSERT_NE(message.length, 0u);
  EXPECT_EQ(message.length, message.text.size());
  EXPECT_EQ(message.text, WideText(ERROR_FILE_NOT_FOUND, LANG_USER_DEFAULT));
}

// A Russian text arrives as UTF-8 Cyrillic whatever the ANSI code page is.
TEST(SystemMessagesTest, NonLatinTextArrivesAsUtf8) {
  const DWORD russian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
  const std::string expected = WideText(ERROR_FILE_NOT_FOUND, russian);
  // In UTF-8, 0xD0 leads U+0400 to U+043F, which covers the Russian capitals and the small letters
  // up to U+043F.
  const bool cyrillic = expected.find('\xd0') != std::string::npos;
  if (!cyrillic) GTEST_SKIP() << "the system has no Russian message texts";
  const Formatted message = FormatUtf8(ERROR_FILE_NOT_FOUND, russian);
  EXPECT_EQ(message.text, expected);
  EXPECT_EQ(message.length, expected.size());
}

TEST(SystemMessagesTest, CallersBufferTakesTheTextOnlyWhenItFits) {
  const std::string expected = WideText(ERROR_ACCESS_DENIED, LANG_USER_DEFAULT);
  // An empty expectation would let a failed call pass: 0 equals 0, and the zeroed buffer reads as
  // "".
  ASSERT_FALSE(expected.empty());
  char buffer[512] = {};
  EXPECT_EQ(FormatMessageUtf8(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED,
                              LANG_USER_DEFAULT, buffer, sizeof buffer, nullptr),
            expected.size());
  EXPECT_EQ(std::string(buffer), expected);

  char small[4] = {'x', 'x', 'x', 'x'};
  // A text that does not fit must fail with 0, not arrive cut short.
  EXPECT_EQ(FormatMessageUtf8(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED,
                              LANG_USER_DEFAULT, small, sizeof small, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SystemMessagesTest, UnknownCodeHasNoText) {
  const Formatted message = FormatUtf8(0x2FFFFFFF, LANG_USER_DEFAULT);
  EXPECT_EQ(message.length, 0u);
  EXPECT_EQ(message.text, "");
}

}  // namespace
