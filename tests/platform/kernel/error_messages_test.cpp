/*
 * Checks that FormatMessageA gives the C library's text for an errno value and refuses unknown
 * codes and unsupported flags. The cases go through SystemText, which lets FormatMessageA allocate
 * the buffer, copies the text and releases the buffer; the null output pointer alone is tried
 * directly.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32/win32.h"

namespace {

constexpr DWORD SystemTextFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;

// FormatMessageA's result and text for a code, with the text released.
std::pair<DWORD, std::string> SystemText(DWORD code, DWORD flags = SystemTextFlags,
                                         DWORD size = 0) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of this pointer, hence
  // the cast below. It stays null when the call fails, which gives an empty copy and a LocalFree
  // of null.
  LPSTR text = nullptr;
  const DWORD length = FormatMessageA(flags, nullptr, code, LANG_USER_DEFAULT,
                                      reinterpret_cast<LPSTR>(&text), size, nullptr);
  std::string copy = text != nullptr ? text : "";
  EXPECT_EQ(LocalFree(text), nullptr);
  return {length, copy};
}

TEST(ErrorMessagesTest, GivesTheSystemTextOfAnErrorCode) {
  for (const int code : {EACCES, ENOENT, ENODEV, EPIPE, ENOBUFS, 0}) {
    const auto [length, text] = SystemText(static_cast<DWORD>(code));
    EXPECT_EQ(text, std::strerror(code));
    // The length leaves out the terminating zero.
    EXPECT_EQ(length, text.size());
  }
  EXPECT_EQ(SystemText(EACCES).second, "Permission denied");
  EXPECT_EQ(SystemText(ENOENT, SystemTextFlags | FORMAT_MESSAGE_IGNORE_INSERTS).second,
            "No such file or directory");
  // A requested least size larger than the text still gives the text.
  EXPECT_EQ(SystemText(ENOENT, SystemTextFlags, 4096).second, "No such file or directory");
}

TEST(ErrorMessagesTest, NoTextForUnknownCodesOrUnsupportedForms) {
  const struct {
    DWORD code;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {123456, SystemTextFlags, ENOMSG},
      {0xFFFFFFFF, SystemTextFlags, ENOMSG},
      {EACCES, FORMAT_MESSAGE_FROM_SYSTEM, ERROR_INVALID_PARAMETER},  // caller's buffer
      {EACCES, FORMAT_MESSAGE_ALLOCATE_BUFFER, ERROR_INVALID_PARAMETER},
      {EACCES, SystemTextFlags | 0x00000800 /* FROM_HMODULE */, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    const auto [length, text] = SystemText(c.code, c.flags);
    EXPECT_EQ(length, 0u) << c.code;
    EXPECT_EQ(text, "") << c.code;
    // SystemText has called LocalFree by now, so releasing null must leave the last error as
    // FormatMessageA set it.
    EXPECT_EQ(GetLastError(), c.error) << c.code;
  }
  EXPECT_EQ(FormatMessageA(SystemTextFlags, nullptr, EACCES, 0, nullptr, 0, nullptr), 0u);
}

}  // namespace
