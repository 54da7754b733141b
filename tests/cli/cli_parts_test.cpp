// The pieces of hidbench-cli that need no device: hex text, the decoded
// descriptor, capabilities per top-level collection, and the access fix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>

#include "cli/access_fix.h"
#include "cli/collection_capabilities.h"
#include "cli/descriptor_items.h"
#include "cli/hex_bytes.h"
#include "tests/platform/report_descriptor/descriptor_bytes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(HexBytesTest, ReadsBytesOrNamesTheFirstFault) {
  const struct {
    std::string text;
    Bytes bytes;
    std::string error;
  } cases[] = {
      {"00 55 00 00", {0x00, 0x55, 0x00, 0x00}, ""},
      {"0055aAfF", {0x00, 0x55, 0xAA, 0xFF}, ""},
      {" 02:aa-00,\tf4\n", {0x02, 0xAA, 0x00, 0xF4}, ""},
      {"0g", {}, "malformed hex: 'g' at position 2 is not a hex digit"},
      {"00 0x55", {}, "'x' at position 5 is not a hex digit"},
      {"ab я", {}, "'я' at position 4"},
      {"00 555", {}, "the group at position 4 has an odd number of digits"},
      {"", {}, "no bytes given"},
      {" ,: ", {}, "no bytes given"},
  };
  for (const auto& c : cases) {
    const HexParse parse = ParseHexBytes(c.text);
    EXPECT_EQ(parse.bytes, c.bytes) << c.text;
    if (c.error.empty()) {
      EXPECT_TRUE(parse.Ok()) << c.text << ": " << parse.error;
    } else {
      EXPECT_THAT(parse.error, HasSubstr(c.error)) << c.text;
    }
  }
  const Bytes bytes = {0x00, 0x01, 0xAB, 0xFF, 0x10};
  EXPECT_EQ(FormatHexBytes(bytes, 4), "00 01 AB FF\n10\n");
  EXPECT_EQ(ParseHexBytes(FormatHexBytes(bytes, 4)).bytes, bytes);
}

// A keyboard and a consumer control in one descriptor, as a composite device
// has them: the second collection inherits Report Size 8 from the first.
const Bytes Keyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,
                        0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0xC0};
const Bytes ConsumerControl = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x95,
                               0x02, 0x81, 0x02, 0x95, 0x04, 0xB1, 0x02, 0xC0};

TEST(CollectionCapabilitiesTest, EachTopLevelCollectionOnItsOwn) {
  const Bytes descriptor = Concat({Keyboard, ConsumerControl});
  const auto collections = CapabilitiesPerTopLevelCollection(descriptor);
  ASSERT_EQ(collections.size(), 2u);
  const struct {
    std::size_t offset;
    std::uint16_t usagePage, usage, input, output, feature;
  } expected[] = {{4, 0x01, 0x06, 9, 0, 0}, {19, 0x0C, 0x01, 3, 0, 5}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& c = collections[i];
    ASSERT_TRUE(c.parse.Ok()) << i;
    EXPECT_EQ(c.offset, expected[i].offset);
    EXPECT_EQ(c.parse.Summary.UsagePage, expected[i].usagePage) << i;
    EXPECT_EQ(c.parse.Summary.Usage, expected[i].usage) << i;
    EXPECT_EQ(c.parse.Summary.InputReportByteLength, expected[i].input) << i;
    EXPECT_EQ(c.parse.Summary.OutputReportByteLength, expected[i].output) << i;
    EXPECT_EQ(c.parse.Summary.FeatureReportByteLength, expected[i].feature) << i;
    EXPECT_EQ(c.parse.Summary.NumberLinkCollectionNodes, 1) << i;
  }
  // The whole node has the longest of each; here the keyboard's input.
  const auto whole = ParseReportDescriptor(descriptor);
  EXPECT_EQ(whole.Summary.InputReportByteLength, 9);
  EXPECT_EQ(whole.Summary.FeatureReportByteLength, 5);

  // A collection the descriptor never closes is reported, not measured.
  const Bytes open(ConsumerControl.begin(), ConsumerControl.end() - 1);
  const auto unclosed = CapabilitiesPerTopLevelCollection(Concat({Keyboard, open}));
  ASSERT_EQ(unclosed.size(), 2u);
  EXPECT_TRUE(unclosed[0].parse.Ok());
  EXPECT_EQ(unclosed[1].parse.Error, ReportDescriptorError::UnbalancedCollection);
}

TEST(DescriptorItemsTest, OneNamedItemPerLineIndentedByCollection) {
  const Bytes descriptor = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x15, 0x81, 0x26, 0xFF, 0x00, 0x81,
                            0x06, 0xB1, 0xA3, 0xC0, 0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x27, 0x01};
  EXPECT_THAT(
      DecodeDescriptorItems(descriptor),
      ElementsAre("0000  05 01        Usage Page (Generic Desktop)",
                  "0002  09 02        Usage (0x02)", "0004  A1 01        Collection (Application)",
                  "0006  15 81          Logical Minimum (-127)",
                  "0008  26 FF 00       Logical Maximum (255)",
                  "000B  81 06          Input (Data, Variable, Relative)",
                  "000D  B1 A3          Feature (Constant, Variable, Absolute, No Preferred, "
                  "Volatile)",
                  "000F  C0           End Collection",
                  "0010  FE 02 10 ... Long Item (tag 0x10, 2 bytes of data)",
                  "0015  item runs past the end of the descriptor (2 bytes left)"));
  EXPECT_EQ(UsagePageName(0xFF42), "Vendor-defined 0xFF42");
  EXPECT_EQ(UsagePageName(0x1234), "0x1234");
}

TEST(AccessFixTest, AllowForTheDeviceOrTheStationGroupNeverForAKeyboard) {
  HidrawNodeFacts usb;
  usb.classEntry = "/sys/class/hidraw/hidraw4";
  usb.devicePath = "/dev/hidraw4";
  usb.hidDeviceName = "0003:1209:0002.0004";
  usb.bus = BUS_USB;
  usb.vendorId = 0x1209;
  usb.productId = 0x0002;
  NodeClass ordinary;
  ordinary.deviceClass = HidDeviceClass::Ordinary;
  NodeClass keyboard;
  keyboard.deviceClass = HidDeviceClass::Keyboard;
  NodeClass token = ordinary;
  token.securityToken = true;

  const auto join = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  };
  AccessContext noRule;
  noRule.userName = "alice";
  EXPECT_THAT(join(AccessFix(usb, ordinary, noRule)),
              HasSubstr("    hidbench-cli allow --device /dev/hidraw4\n"));
  for (const NodeClass& sensitive : {keyboard, token}) {
    const std::string fix = join(AccessFix(usb, sensitive, noRule));
    EXPECT_THAT(fix, HasSubstr("    hidbench-cli allow --device /dev/hidraw4 --allow-sensitive\n"));
    EXPECT_THAT(fix, HasSubstr("every keystroke"));
  }

  AccessContext rule = noRule;
  rule.packageRule = "/etc/udev/rules.d/70-hidbench-station.rules";
  EXPECT_THAT(join(AccessFix(usb, ordinary, rule)),
              HasSubstr("    sudo usermod -aG hidbench alice\n"));
  // The station's group never reaches a keyboard: no group fix for one.
  EXPECT_THAT(join(AccessFix(usb, keyboard, rule)), Not(HasSubstr("usermod")));
  rule.inGroupDatabase = true;
  EXPECT_THAT(join(AccessFix(usb, ordinary, rule)), HasSubstr("    newgrp hidbench\n"));
  rule.inSession = true;
  EXPECT_THAT(join(AccessFix(usb, ordinary, rule)),
              HasSubstr("    sudo udevadm trigger --action=change /sys/class/hidraw/hidraw4\n"));
}

}  // namespace
