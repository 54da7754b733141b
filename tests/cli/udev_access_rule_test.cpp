// The rules allow writes: what they match and grant, and that no value a
// device or an operator supplies can add udev syntax to them.
#include "cli/linux/udev_access_rule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>

#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// An absolute path without blanks, percent signs or "..", so AccessRuleText accepts it and the
// cases can expect it word for word in the IMPORT line.
constexpr const char* Helper = "/usr/lib/x86_64-linux-gnu/hidbench/hidbench-hid-class";

// Every line is a comment or one of the rule lines allow writes; no line
// sets an owner, group or mode.
void ExpectOnlyOurLines(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // These three checks come before comment lines are skipped, so the words may not appear even
    // in a comment.
    EXPECT_THAT(line, Not(HasSubstr("GROUP=")));
    EXPECT_THAT(line, Not(HasSubstr("MODE=")));
    EXPECT_THAT(line, Not(HasSubstr("OWNER=")));
    if (line.starts_with("#")) continue;
    // Only the start of a line is compared, except for the bare TAG line, which must match whole.
    // A value that smuggled in a line break would begin a line of its own and have to pass here
    // too.
    EXPECT_TRUE(line.starts_with("ACTION==") || line.starts_with("SUBSYSTEM") ||
                line.starts_with("GOTO=") || line.starts_with("LABEL=") ||
                line.starts_with("IMPORT{program}=\"") ||
                line.starts_with("ENV{HIDBENCH_HID_CLASS}==\"ordinary\", ") ||
                line == "TAG+=\"uaccess\"")
        << line;
  }
}

TEST(UdevAccessRuleTest, MatchesTheOneDeviceAndGrantsOnlyWhatWasAsked) {
  // A request holds the device (bus, vendor, product, serial), then the group, allowSensitive and
  // the helper's path. An empty group grants through the uaccess tag, a named one through setfacl.
  // The serial counts on USB only: the Bluetooth case gives one, and neither its rule nor its file
  // name has it. Hex digits are lower case in file names and USB attributes but upper case in
  // KERNELS, which matches the kernel's names for HID devices, such as 0005:045E:0916.0001.
  const struct {
    const char* name;
    AccessRuleRequest request;
    std::string fileName;
    std::vector<std::string> lines;
  } cases[] = {
      {"USB with a serial, for the seat",
       {{BUS_USB, 0x0627, 0x0001, "89126"}, "", false, Helper},
       "70-hidbench-allow-usb-0627-0001-89126.rules",
       {"SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"0627\", ATTRS{idProduct}==\"0001\", "
        "ATTRS{serial}==\"89126\", GOTO=\"hidbench_allow_device\"",
        "IMPORT{program}=\"" + std::string(Helper) + " %S%p\"",
        "ENV{HIDBENCH_HID_CLASS}==\"ordinary\", ENV{ID_SECURITY_TOKEN}!=\"1\", TAG+=\"uaccess\""}},
      {"Bluetooth, for a group",
       {{BUS_BLUETOOTH, 0x045E, 0x0916, "ignored off USB"}, "plugdev", false, Helper},
       "70-hidbench-allow-bus0005-045e-0916.rules",
       {"SUBSYSTEMS==\"hid\", KERNELS==\"0005:045E:0916.*\", GOTO=\"hidbench_allow_device\"",
        "ENV{HIDBENCH_HID_CLASS}==\"ordinary\", ENV{ID_SECURITY_TOKEN}!=\"1\", "
        "RUN+=\"/usr/bin/setfacl -m g:plugdev:rw $devnode\""}},
      {"a keyboard asked for twice: no class check",
       {{BUS_USB, 0x046D, 0xC31C, ""}, "", true, ""},
       "70-hidbench-allow-usb-046d-c31c.rules",
       {"SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"046d\", ATTRS{idProduct}==\"c31c\", "
        "GOTO=\"hidbench_allow_device\"",
        "TAG+=\"uaccess\""}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto text = AccessRuleText(c.request, error);
    ASSERT_TRUE(text) << c.name << ": " << error;
    EXPECT_EQ(AccessRuleFileName(c.request.device), c.fileName) << c.name;
    EXPECT_TRUE(text->starts_with(AccessRuleMarker)) << c.name;
    // The line breaks on both sides make this a match of a whole line, so an extra condition or
    // action on it fails the test.
    for (const std::string& line : c.lines) EXPECT_THAT(*text, HasSubstr("\n" + line + "\n"));
    // Without the class check there is no helper to run, which is why that case can leave its path
    // empty.
    if (c.request.allowSensitive) {
      EXPECT_THAT(*text, Not(HasSubstr("IMPORT")));
    }
    if (c.request.group.empty()) ExpectOnlyOurLines(*text);
  }
}

// revoke finds a device's rules by their names: the IDs after the bus, never
// the same hex in another device's serial.
TEST(UdevAccessRuleTest, RuleFileIsKnownByItsWholeName) {
  // The table pairs a file name with whether it belongs to 05df:1234. Near misses differ in one
  // respect each: a fifth digit in the product, upper-case hex, a trailing tilde, a dash with no
  // serial after it, an unknown bus word, a bus number of two digits instead of four, another
  // leading number.
  const struct {
    const char* name;
    bool for05df1234;
  } cases[] = {
      {"70-hidbench-allow-usb-05df-1234.rules", true},
      {"70-hidbench-allow-usb-05df-1234-A1B2.rules", true},
      {"70-hidbench-allow-bus0005-05df-1234.rules", true},
      {"70-hidbench-allow-usb-16c0-05df-1234.rules", false},  // 16c0:05df, serial 1234
      {"70-hidbench-allow-usb-16c0-05df-05df-1234.rules", false},
      {"70-hidbench-allow-bus0005-05df-1234-A1B2.rules", false},  // off USB, no serial
      {"70-hidbench-allow-usb-05df-12345.rules", false},
      {"70-hidbench-allow-usb-05DF-1234.rules", false},
      {"70-hidbench-allow-usb-05df-1234.rules~", false},
      {"70-hidbench-allow-usb-05df-1234-.rules", false},
      {"70-hidbench-allow-usbx-05df-1234.rules", false},
      {"70-hidbench-allow-bus05-05df-1234.rules", false},
      {"69-hidbench-allow-usb-05df-1234.rules", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAccessRuleFileFor(c.name, 0x05DF, 0x1234), c.for05df1234) << c.name;
  // Every name allow writes is found again.
  for (const AccessRuleDevice& device : {AccessRuleDevice{BUS_USB, 0x05DF, 0x1234, "A1B2"},
                                         AccessRuleDevice{BUS_USB, 0x05DF, 0x1234, "bad serial"},
                                         AccessRuleDevice{BUS_BLUETOOTH, 0x05DF, 0x1234, "x"}})
    EXPECT_TRUE(IsAccessRuleFileFor(AccessRuleFileName(device), 0x05DF, 0x1234))
        << AccessRuleFileName(device);
}

// The list mixes quotes, a wildcard, a blank, a line break, udev substitutions and a path. The 65
// letters are plain and are left out for their length alone. The last value is built with an
// explicit length of 3, since without it the string would stop at the NUL and be a plain "a".
TEST(UdevAccessRuleTest, HostileValuesCannotAddSyntax) {
  // A device picks its serial: one that is not plain is left out, of the
  // rule and of the file name, and the rule still matches on the IDs.
  for (const std::string& serial : std::vector<std::string>{
           "x\", TAG+=\"uaccess", "*", "a b", "1\nSUBSYSTEM==\"hidraw\"", "%p", "$devnode",
           "../../x", std::string(65, 'a'), std::string("a\0b", 3)}) {
    std::string error;
    const AccessRuleRequest request{{BUS_USB, 0x1209, 0x0002, serial}, "", false, Helper};
    const auto text = AccessRuleText(request, error);
    ASSERT_TRUE(text) << error;
    // The word itself must be missing, so no ATTRS{serial} condition is left, not even one with an
    // altered value.
    EXPECT_THAT(*text, Not(HasSubstr("serial"))) << serial;
    EXPECT_EQ(AccessRuleFileName(request.device), "70-hidbench-allow-usb-1209-0002.rules");
    ExpectOnlyOurLines(*text);
  }
  // Operators' values are refused outright.
  const struct {
    // Each row breaks one rule, and error is a part of the message expected for it. A helper's
    // path must be absolute, with no blank, percent sign or ".." step. The bus 0x10003 has 0x0003,
    // the value of BUS_USB, in its low 16 bits, so code that cut it to 16 bits would take it for
    // USB.
    AccessRuleRequest request;
    std::string error;
  } refused[] = {
      {{{BUS_USB, 1, 2, ""}, "a\"b", false, Helper}, "not a group name"},
      {{{BUS_USB, 1, 2, ""}, "wheel\nRUN", false, Helper}, "not a group name"},
      {{{BUS_USB, 1, 2, ""}, "Root", false, Helper}, "not a group name"},
      {{{BUS_USB, 1, 2, ""}, "", false, "/opt/hid bench/helper"}, "cannot be named"},
      {{{BUS_USB, 1, 2, ""}, "", false, "/opt/%p/helper"}, "cannot be named"},
      {{{BUS_USB, 1, 2, ""}, "", false, "relative/helper"}, "cannot be named"},
      {{{BUS_USB, 1, 2, ""}, "", false, "/usr/lib/../../tmp/x"}, "cannot be named"},
      {{{0x10003, 1, 2, ""}, "", false, Helper}, "not a HID bus"},
  };
  for (const auto& c : refused) {
    std::string error;
    // A refusal gives no text at all, and the reason comes back through error.
    EXPECT_FALSE(AccessRuleText(c.request, error)) << c.error;
    EXPECT_THAT(error, HasSubstr(c.error));
  }
  std::string error;
  // The station rule puts its group inside a quoted RUN value, where a quote would end the string
  // early; it too is refused.
  EXPECT_FALSE(StationRuleText("hid\"bench", Helper, error));
}

TEST(UdevAccessRuleTest, StationRuleGrantsItsGroupOnlyOrdinaryNodes) {
  std::string error;
  const auto text = StationRuleText("hidbench", Helper, error);
  ASSERT_TRUE(text) << error;
  // The grant sits on one line with both conditions, so a node of another class or one marked as a
  // security token gets no access from it.
  EXPECT_THAT(*text, HasSubstr("\nENV{HIDBENCH_HID_CLASS}==\"ordinary\", "
                               "ENV{ID_SECURITY_TOKEN}!=\"1\", "
                               "RUN+=\"/usr/bin/setfacl -m g:hidbench:rw $devnode\"\n"));
  // Access is added as an ACL entry for the group; the node's own group and mode stay as other
  // rules set them.
  EXPECT_THAT(*text, Not(HasSubstr("GROUP=")));
  EXPECT_THAT(*text, Not(HasSubstr("MODE=")));
}

}  // namespace
