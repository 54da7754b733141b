// What --device reads, the facts a Windows path gives, and error names.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "cli/device_targets.h"
#include "cli/error_names.h"
#include "cli/interface_facts.h"

namespace {

// The selector in a line of its own, to compare.
std::string Shown(const std::optional<DeviceSelector>& selector) {
  // An empty optional gets a text that no kind produces, so a row expecting a refusal cannot be
  // satisfied by a selector.
  if (!selector) return "none";
  // Both IDs are padded to four digits and put in upper case, so "046d:C52B" shows as "046D:C52B"
  // and a row does not depend on the case typed. The text is made for every kind but used only for
  // Ids.
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04X:%04X", selector->vendorId, selector->productId);
  switch (selector->kind) {
    case DeviceSelector::Kind::All:
      return "all";
    case DeviceSelector::Kind::Index:
      return "index " + std::to_string(selector->index);
    case DeviceSelector::Kind::Path:
      return "path " + selector->path;
    case DeviceSelector::Kind::Ids:
      // The std::string comes first because two C strings cannot be added. The ordinal shows only
      // when present, which keeps "046d:c52b" apart from "046d:c52b:2".
      return std::string("ids ") + ids +
             (selector->ordinal ? " :" + std::to_string(*selector->ordinal) : "");
    case DeviceSelector::Kind::Serial:
      return "serial " + selector->serial;
  }
  return "?";
}

TEST(DeviceSelectorTest, ReadsEveryFormAndNothingElse) {
  // The same text "all" appears with both flags: allowAll alone decides whether it is a selector.
  // Near misses expect none, such as a three-digit ID or a colon with no ordinal after it.
  const struct {
    std::string text;
    bool allowAll;
    std::string shown;
  } cases[] = {
      {"3", false, "index 3"},
      {"0x10", false, "none"},  // an index is decimal, as list shows it
      {"all", true, "all"},
      {"all", false, "none"},
      {"/dev/hidraw3", false, "path /dev/hidraw3"},
      {R"(\\?\hid#vid_046d&pid_c52b)", false, R"(path \\?\hid#vid_046d&pid_c52b)"},
      {"046d:C52B", false, "ids 046D:C52B"},
      {"046d:c52b:2", false, "ids 046D:C52B :2"},
      {"046d:c52b:", false, "none"},
      {"046d:c52b:x", false, "none"},
      {"46d:c52b", false, "none"},
      {"046g:c52b", false, "none"},
      {"serial:AB:12", false, "serial AB:12"},  // :12 is tried as an ordinal only if AB:12 is none
      {"serial:", false, "none"},
      {"first", false, "none"},
      {"", false, "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shown(ParseDeviceSelector(c.text, c.allowAll)), c.shown) << c.text;
}

// The interface digits are hexadecimal, so MI_0A gives 10, and letter case does not matter. With
// "mi_#" there are no digits: the number stays empty while the bus is still usb.
TEST(WindowsPathFactsTest, BusAndInterfaceAsWindowsWritesThem) {
  const struct {
    std::string path;
    std::optional<std::string> bus;
    std::optional<unsigned> interfaceNumber;
  } cases[] = {
      {R"(\\?\hid#vid_046d&pid_c52b&mi_01&col02#7&1d88&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       "usb", 1u},
      {R"(\\?\HID#VID_046D&PID_C31C&MI_0A#7&2&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       "usb", 10u},
      {R"(\\?\hid#{00001124-0000-1000-8000-00805f9b34fb}_vid&0002046d_pid&b023#9&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       "bluetooth", std::nullopt},
      {R"(\\?\hid#{00001812-0000-1000-8000-00805F9B34FB}_dev_vid&02046d#a&1&0&0000#{4d1e55b2})",
       "bluetooth", std::nullopt},
      {R"(\\?\hid#msft0001&col01#5&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", std::nullopt,
       std::nullopt},
      {R"(\\?\hid#vid_046d&pid_c52b&mi_#)", "usb", std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const InterfaceFacts facts = WindowsPathFacts(c.path);
    // These compare optionals, so an absent fact equals only nullopt, and a missing interface
    // number is not the same as interface 0.
    EXPECT_EQ(facts.bus, c.bus) << c.path;
    EXPECT_EQ(facts.interfaceNumber, c.interfaceNumber) << c.path;
  }
}

TEST(ErrorNamesTest, SystemCodesByTheirNames) {
  EXPECT_EQ(ErrorCodeName(ENODEV), "ENODEV");
  EXPECT_EQ(ErrorCodeName(EACCES), "EACCES");
  EXPECT_EQ(ErrorCodeName(TimeoutErrorCode()), "ETIMEDOUT");
  // A code without a known name keeps its number in decimal, so the message still tells which
  // error it was.
  EXPECT_EQ(ErrorCodeName(99999), "ERRNO_99999");
  EXPECT_TRUE(MeansNoSuchString(NoSuchStringCode()));
  EXPECT_FALSE(MeansNoSuchString(ENODEV));
}

}  // namespace
