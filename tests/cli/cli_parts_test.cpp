// The pieces of hidbench-cli that need no device: hex text, the decoded
// descriptor, capabilities per top-level collection, the access fix, and
// untrusted text made safe for a terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>

#include "cli/hex_bytes.h"
#include "cli/linux/access_fix.h"
#include "cli/linux/collection_capabilities.h"
#include "cli/linux/descriptor_items.h"
#include "cli/number_text.h"
#include "cli/terminal_text.h"
#include "tests/platform/report_descriptor/descriptor_bytes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Counts, times, lengths and indexes are documented as decimal; only a
// report ID is also taken in hex.
TEST(NumberTextTest, DecimalWhereDecimalIsDocumented) {
  const struct {
    std::string text;
    std::optional<std::uint32_t> number, numberOrHex;
  } cases[] = {
      {"0", 0, 0},
      {"17", 17, 17},
      {"007", 7, 7},
      {"100", 100, 100},
      {"101", std::nullopt, std::nullopt},  // past the maximum
      {"0x2", std::nullopt, 2},
      {"0X1f", std::nullopt, 31},
      {"0x", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {" 2", std::nullopt, std::nullopt},
      {"2 ", std::nullopt, std::nullopt},
      {"+2", std::nullopt, std::nullopt},
      {"-2", std::nullopt, std::nullopt},
      {"2.0", std::nullopt, std::nullopt},
      {"1e2", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.text, 100), c.number) << "'" << c.text << "'";
    EXPECT_EQ(ParseNumberOrHex(c.text, 100), c.numberOrHex) << "'" << c.text << "'";
  }
}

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
      {"0x00 0X55 0x0102", {0x00, 0x55, 0x01, 0x02}, ""},
      {"00 0x", {}, "the 0x at position 4 has no digits after it"},
      {"0x5", {}, "the group at position 1 has an odd number of digits"},
      {"0x0x55", {}, "'x' at position 4 is not a hex digit"},
      {"00 x55", {}, "'x' at position 4 is not a hex digit"},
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

TEST(TerminalTextTest, EscapesWhatATerminalWouldActOnAndNothingElse) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Bench Instruments", "Bench Instruments"},
      {"Работаем, café, 键盘, \xF0\x9F\x8E\xB9", "Работаем, café, 键盘, \xF0\x9F\x8E\xB9"},
      {"\x1b[31mRED\x1b[0m", "\\x1b[31mRED\\x1b[0m"},
      {std::string("a\0b\tc\nd\re\x7f", 10), "a\\x00b\\x09c\\x0ad\\x0de\\x7f"},
      {"\xC2\x9B"
       "2J \xC2\x85",
       "\\u009b2J \\u0085"},  // C1: CSI, NEL
      {"\xE2\x80\xAE"
       "evil \xE2\x81\xA6x\xE2\x81\xA9 \xE2\x80\x8F\xD8\x9C",
       "\\u202eevil \\u2066x\\u2069 \\u200f\\u061c"},
      {"Caf\xE9 \xC2 \xE2\x80", "Caf\\xe9 \\xc2 \\xe2\\x80"},  // not UTF-8
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80",               // overlong, surrogate, > U+10FFFF
       "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
      // A Windows path pastes back into --device as it was shown.
      {"\\\\?\\hid#vid_045e&pid_0916#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
       "\\\\?\\hid#vid_045e&pid_0916#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.text;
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

// The usage page that the parser has in force where a collection opens names
// it: 05 0C after 09 02 does not take the usage 0x02 to the Consumer page,
// whether the collection is the first or comes after another.
TEST(CollectionCapabilitiesTest, UsagePageIsTheParsersWhereTheCollectionOpens) {
  const Bytes mouseNamedBeforeConsumerPage = {0x05, 0x01, 0x09, 0x02, 0x05, 0x0C, 0x09,
                                              0x01, 0xA1, 0x01, 0x09, 0xE9, 0x75, 0x08,
                                              0x95, 0x01, 0x81, 0x02, 0xC0};
  for (const Bytes& descriptor :
       {mouseNamedBeforeConsumerPage, Concat({Keyboard, mouseNamedBeforeConsumerPage})}) {
    const auto collections = CapabilitiesPerTopLevelCollection(descriptor);
    ASSERT_FALSE(collections.empty());
    const auto& last = collections.back().parse;
    ASSERT_TRUE(last.Ok());
    EXPECT_EQ(last.Summary.UsagePage, 0x0001) << collections.size();
    EXPECT_EQ(last.Summary.Usage, 0x0002) << collections.size();
    EXPECT_EQ(last.Summary.InputReportByteLength, 2) << collections.size();
  }
  // The whole node is named the same way.
  const auto whole = ParseReportDescriptor(mouseNamedBeforeConsumerPage);
  EXPECT_EQ(whole.Summary.UsagePage, 0x0001);
  EXPECT_EQ(whole.Summary.Usage, 0x0002);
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

// Values as the kernel and hid-tools read them: a maximum is unsigned unless
// its minimum (Push and Pop included) is negative; a Unit Exponent that fits
// in four bits is a 4-bit signed code.
TEST(DescriptorItemsTest, ValuesReadAsTheKernelReadsThem) {
  const struct {
    Bytes items;
    std::string last;
  } cases[] = {
      {{0x15, 0x00, 0x25, 0xFF}, "Logical Maximum (255)"},
      {{0x25, 0xFF}, "Logical Maximum (255)"},
      {{0x15, 0xFF, 0x25, 0xFF}, "Logical Maximum (-1)"},
      {{0x15, 0xFF, 0xA4, 0x15, 0x00, 0xB4, 0x25, 0xFF}, "Logical Maximum (-1)"},
      {{0x15, 0x00, 0xA4, 0x15, 0x81, 0xB4, 0x26, 0xFF, 0xFF}, "Logical Maximum (65535)"},
      {{0x35, 0x00, 0x46, 0x10, 0x80}, "Physical Maximum (32784)"},
      {{0x35, 0x81, 0x45, 0x7F}, "Physical Maximum (127)"},
      {{0x15, 0x81, 0x45, 0xFF}, "Physical Maximum (255)"},
      {{0x55, 0x0E}, "Unit Exponent (-2)"},
      {{0x55, 0x07}, "Unit Exponent (7)"},
      {{0x55, 0x08}, "Unit Exponent (-8)"},
      {{0x55, 0xFE}, "Unit Exponent (-2)"},
      {{0x56, 0x10, 0x00}, "Unit Exponent (16)"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = DecodeDescriptorItems(c.items);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), HasSubstr(c.last)) << c.last;
  }
}

// A descriptor of nothing but collections: the indentation stops growing
// at the depth the parser accepts, so the listing stays linear in size.
TEST(DescriptorItemsTest, IndentationStopsAtTheDeepestCollectionAccepted) {
  const std::vector<std::string> lines = DecodeDescriptorItems(Bytes(4095, 0xA0));
  ASSERT_EQ(lines.size(), 4095u);
  EXPECT_EQ(lines[64], "0040  A0" + std::string(11 + 2 * 64, ' ') + "Collection (Physical)");
  EXPECT_EQ(lines.back(), "0FFE  A0" + std::string(11 + 2 * 64, ' ') + "Collection (Physical)");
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
