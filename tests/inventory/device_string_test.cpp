#include "inventory/device_string.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
  std::u16string units;  // the buffer's contents; the capacity is their count
  std::string utf8;
};

TEST(DeviceStringTest, ConvertsUpToTheFirstZeroUnit) {
  const std::vector<Case> cases = {
      {std::u16string(u"abc\0zz", 6), "abc"},
      {u"\u00e9\u00ff\u0080", "\xc3\xa9\xc3\xbf\xc2\x80"},
      {u"\u2116 \u20ac", "\xe2\x84\x96 \xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},  // a pair makes one character
      {u"a\xd83d"
       u"b",
       "a\xef\xbf\xbd"
       "b"},                          // lone high surrogate
      {u"a\xde00", "a\xef\xbf\xbd"},  // lone low surrogate
      {u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
      {u"xyz", "xyz"},                // no zero unit: stops at the capacity
      {u"a\xd83d", "a\xef\xbf\xbd"},  // a high surrogate at the very end
  };
  for (const Case& c : cases) {
    // WCHAR is a UTF-16 unit everywhere, but not always char16_t.
    const std::basic_string<WCHAR> units(c.units.begin(), c.units.end());
    EXPECT_EQ(DeviceStringToUtf8(units.data(), units.size()), c.utf8)
        << testing::PrintToString(c.utf8);
  }
}

}  // namespace
