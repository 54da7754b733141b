/*
 * Runs one table of well-formed text through Utf8ToUtf16 and Utf16ToUtf8, and tries ill-formed
 * input separately, since replacement loses the original and cannot be reversed.
 */
#include "platform/windows/utf8_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
  std::string utf8;
  std::wstring utf16;
};

TEST(Utf8ConversionTest, ConvertsBothWays) {
  const std::vector<Case> cases = {
      {"", L""},
      {" hid dll loaded OK ", L" hid dll loaded OK "},
      {"Работаем с устройством №  0", L"Работаем с устройством №  0"},
      {"Caf\xc3\xa9", L"Caf\u00e9"},
      {"\xf0\x9f\x98\x80", L"\U0001F600"},  // a surrogate pair in UTF-16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf8ConversionTest, IllFormedInputBecomesReplacementCharacters) {
  // The literal is split because a hex escape would otherwise take the b as another digit.
  EXPECT_EQ(Utf8ToUtf16("a\xff"
                        "b"),
            L"a\ufffdb");
  // An unpaired surrogate becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(std::wstring(L"a") + wchar_t{0xD800} + L"b"),
            "a\xef\xbf\xbd"
            "b");
}

}  // namespace
