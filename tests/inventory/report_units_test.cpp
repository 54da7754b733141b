// The text of a HID unit and the reading of a unit exponent.
#include <gtest/gtest.h>

#include "inventory/report_decoding.h"

namespace {

TEST(ReportUnitsTest, NamesEachBaseUnitWithItsExponent) {
  const struct {
    ULONG unit;
    const char* text;
  } cases[] = {
      {0x00, ""},
      {0x11, "cm"},            // SI linear: length
      {0x12, "rad"},           // SI rotation
      {0x14, "deg"},           // English rotation
      {0x13, "in"},            // English linear
      {0x0101, "g"},           // mass
      {0x1001, "s"},           // time
      {0xF011, "cm/s"},        // velocity
      {0xE011, "cm/s^2"},      // acceleration
      {0xE121, "cm^2*g/s^2"},  // energy
      {0x00010001, "K"},
      {0x00100001, "A"},
      {0x01000001, "cd"},
      {0x00010003, "degF"},
      {0xF0F001, "1/(s*A)"},  // below one only
      {0x21, "cm^2"},
      {0x1F, ""},  // vendor-defined system
      {0x10, ""},  // no system
  };
  for (const auto& c : cases) EXPECT_EQ(UnitText(c.unit), c.text) << std::hex << c.unit;
}

TEST(ReportUnitsTest, ExponentIsTheLowNibbleSigned) {
  EXPECT_EQ(UnitExponent(0x00), 0);
  EXPECT_EQ(UnitExponent(0x07), 7);
  EXPECT_EQ(UnitExponent(0x08), -8);
  EXPECT_EQ(UnitExponent(0x0E), -2);
  EXPECT_EQ(UnitExponent(0xFD), -3);  // a whole signed byte reads the same
}

}  // namespace
