// Names from usb.ids: the installed file for a few names everyone knows, and
// text that is not what the file should be, which gives names or nothing.
#include "cli/usb_ids.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/descriptor_items.h"

namespace {

using ::testing::ElementsAre;

TEST(UsbIdsTest, InstalledFileNamesWellKnownVendorsPagesAndUsages) {
  if (!std::filesystem::exists(UsbIdsFile())) {
    if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true")
      FAIL() << UsbIdsFile() << " is missing: tools/ensure-packages.sh test installs usb.ids";
    GTEST_SKIP() << UsbIdsFile() << " is missing (package usb.ids)";
  }
  const UsbIds& ids = InstalledUsbIds();
  EXPECT_EQ(ids.VendorName(0x046D), "Logitech, Inc.");
  EXPECT_EQ(ids.ProductName(0x046D, 0xC31C), "Keyboard K120");
  EXPECT_EQ(ids.UsagePageName(0x01), "Generic Desktop Controls");
  EXPECT_EQ(ids.UsageName(0x01, 0x02), "Mouse");
  EXPECT_EQ(ids.UsageName(0x01, 0x06), "Keyboard");
  EXPECT_EQ(ids.VendorName(0xFFFF), std::nullopt);
  EXPECT_EQ(ids.UsageName(0xFF00, 0x01), std::nullopt);
}

// A name may hold any byte, NUL included; bytes that are no UTF-8 are kept.
constexpr char WithNul[] = "1234  Nul\0Vendor\n\xff\xfe\n\t\t\t\n#\n";

TEST(UsbIdsTest, MalformedTextGivesNamesOrNothing) {
  const std::string longLine = "1234  " + std::string(UsbIds::MaxLineLength, 'x');
  const struct {
    std::string text;
    std::optional<std::string> vendor;  // of 1234
    std::optional<std::string> usage;   // page 01, usage 002
  } cases[] = {
      {"1234  Good Vendor\r\nHUT 01  Desk\r\n\t002  Mouse\r\n", "Good Vendor", "Mouse"},
      {longLine + "\nHUT 01  Desk\n\t002  " + std::string(600, 'm') + "\n", std::nullopt,
       std::nullopt},
      {"123  Short\n12345  Long\n1234\n1234  \t \nzzzz  Not hex\n", std::nullopt, std::nullopt},
      {"\t002  Usage before any page\nHUT zz  Bad page\n\t002  Orphan\n", std::nullopt,
       std::nullopt},
      // A vendor-like line in another section names no vendor; a usage after
      // another section's line belongs to no page.
      {"C 03  Class\n1234  In the class section\nHUT 01  Desk\nR 00  Other\n\t002  Lost\n",
       std::nullopt, std::nullopt},
      {std::string(WithNul, sizeof WithNul - 1), std::string("Nul\0Vendor", 10), std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const UsbIds ids = UsbIds::Parse(c.text);
    EXPECT_EQ(ids.VendorName(0x1234), c.vendor) << c.text.substr(0, 60);
    EXPECT_EQ(ids.UsageName(0x01, 0x02), c.usage) << c.text.substr(0, 60);
  }
  EXPECT_TRUE(UsbIds::Load("/nonexistent/usb.ids").Empty());
}

TEST(UsbIdsTest, DescribeNamesUsagesOnThePageInForce) {
  const UsbIds ids = UsbIds::Parse(
      "HUT 01  Generic Desktop Controls\n\t002  Mouse\n\t030  Direction-X\n"
      "HUT 09  Buttons\n\t001  Button 1\n");
  const std::vector<std::uint8_t> descriptor = {0x05, 0x01, 0x09, 0x02, 0x05, 0x09, 0x19,
                                                0x01, 0x0B, 0x30, 0x00, 0x01, 0x00};
  EXPECT_THAT(DecodeDescriptorItems(descriptor, &ids),
              ElementsAre("0000  05 01        Usage Page (Generic Desktop)",
                          "0002  09 02        Usage (0x02, Mouse)",
                          "0004  05 09        Usage Page (Button)",
                          "0006  19 01        Usage Minimum (0x01, Button 1)",
                          "0008  0B 30 00 01 00 Usage (0x00010030, Direction-X)"));
  EXPECT_EQ(UsagePageName(0x01, &ids), "Generic Desktop");  // the table's own name first
  EXPECT_EQ(UsagePageName(0x09, nullptr), "Button");
}

}  // namespace
