// Selecting a device and sending it the test feature reports, against the
// scripted system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/device_selection.h"
#include "commands/pattern_feature_reports.h"
#include "hid/hid_library.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"
#include "tests/inventory/scripted_system_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The \x63 is one byte where the Cyrillic letter of the same shape takes two in UTF-8. Retyping
// the word would look the same and fail every comparison with it.
constexpr const char* SentText = " запро\x63 прошел ";  // Latin c
constexpr const char* NotSentText = " ЗАПРОС НЕ ПРОШЕЛ !!! ";

class CommandsTest : public ScriptedSystemTest {};

// Pads the leading bytes with zeros to the length that is sent: 8 pattern bytes are followed by
// 248 zeros.
std::vector<BYTE> Expected256(std::vector<BYTE> pattern) {
  pattern.resize(256, 0);
  return pattern;
}

// Columns count from 1 and CurrentDevice from 0, so column 2 makes slot 1 current and column 9
// slot 8.
TEST_F(CommandsTest, SelectionNamesTheColumnAndMakesItsSlotCurrent) {
  LabelDeviceTable(view.table);
  // Drops what labelling the table recorded, so the exact match below sees the two selections
  // alone.
  journal.clear();

  SelectDevice(view, 2);
  EXPECT_EQ(CurrentDevice, 1);
  SelectDevice(view, 9);
  EXPECT_EQ(CurrentDevice, 8);

  EXPECT_THAT(journal, ElementsAre("current = Работаем с устройством № 2",
                                   "current = Работаем с устройством № 9"));
}

// The number in the line comes from the column's label, not from the argument. With no label the
// line stops after the sign, yet column 3 still makes slot 2 current.
TEST_F(CommandsTest, SelectionInAnUnlabelledTableEndsTheLineWithTheBlank) {
  SelectDevice(view, 3);
  EXPECT_EQ(view.current, "Работаем с устройством № ");
  EXPECT_EQ(CurrentDevice, 2);
}

// The buffer has 372 bytes: 8 of pattern, then 364 zeros. Sending uses only its first 256, as
// SendTest shows.
TEST_F(CommandsTest, ReportHasThePatternThenZeros) {
  const TestFeatureReport report55 = BuildTestFeatureReport(TestPattern::Send55);
  const TestFeatureReport reportAA = BuildTestFeatureReport(TestPattern::SendAA);
  EXPECT_EQ(report55.size(), 372u);
  EXPECT_THAT(std::vector<BYTE>(report55.begin(), report55.begin() + 8),
              ElementsAre(0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57));
  EXPECT_THAT(std::vector<BYTE>(reportAA.begin(), reportAA.begin() + 8),
              ElementsAre(0x00, 0xAA, 0x00, 0x00, 0xF4, 0xF5, 0xF6, 0xF7));
  // The OR is zero only when both bytes are, so one check covers both reports.
  for (std::size_t i = 8; i < 372; ++i) ASSERT_EQ(report55[i] | reportAA[i], 0) << i;
}

// accepts sets how the scripted device answers, bytes holds the pattern without its zeros, and
// status is the text the view must show.
struct SendCase {
  const char* name;
  TestPattern pattern;
  bool accepts;
  std::vector<BYTE> bytes;
  const char* status;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const SendCase& c, std::ostream* os) {
  *os << c.name;
}

class SendTest : public CommandsTest, public testing::WithParamInterface<SendCase> {};

TEST_P(SendTest, DeliversExactly256BytesToTheCurrentSlot) {
  sys.AddDevices(3);
  // Index 1 is the device that column 2 selects below; the others keep their defaults.
  sys.devices[1].acceptsFeature = GetParam().accepts;
  SearchDevices(view, sys.services, HidLibrary);
  LabelDeviceTable(view.table);
  SelectDevice(view, 2);
  // A copy from before the send, to show afterwards that sending leaves the handles as they were.
  const auto handles = DeviceHandles;

  SendTestFeatureReport(view, GetParam().pattern);

  ASSERT_EQ(sys.sent.size(), 1u);
  EXPECT_EQ(sys.sent[0].handle, DeviceHandles[1]);
  EXPECT_EQ(sys.sent[0].length, 256u);
  // The same bytes are expected in the refused case: a refusal changes the status, not what is
  // sent.
  EXPECT_EQ(sys.sent[0].bytes, Expected256(GetParam().bytes));
  EXPECT_EQ(view.status, GetParam().status);
  EXPECT_EQ(CurrentDevice, 1);
  EXPECT_EQ(DeviceHandles, handles);
}

// The lambda turns each name into the end of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SendTest,
                         testing::Values(SendCase{"Accepted55",
                                                  TestPattern::Send55,
                                                  true,
                                                  {0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57},
                                                  SentText},
                                         SendCase{"AcceptedAA",
                                                  TestPattern::SendAA,
                                                  true,
                                                  {0x00, 0xAA, 0x00, 0x00, 0xF4, 0xF5, 0xF6, 0xF7},
                                                  SentText},
                                         SendCase{"Refused",
                                                  TestPattern::SendAA,
                                                  false,
                                                  {0x00, 0xAA, 0x00, 0x00, 0xF4, 0xF5, 0xF6, 0xF7},
                                                  NotSentText}),
                         [](const auto& info) { return std::string(info.param.name); });

// A null handle does not stop the call: it is recorded with that handle, and the failure text
// follows from its result.
TEST_F(CommandsTest, SendBeforeAnySearchAddressesSlotZeroAndFails) {
  SendTestFeatureReport(view, TestPattern::Send55);

  ASSERT_EQ(sys.sent.size(), 1u);
  EXPECT_EQ(sys.sent[0].handle, nullptr);
  EXPECT_EQ(view.status, NotSentText);
}

// No slot to address or nothing to call: the failure text, and no call.
TEST_F(CommandsTest, SendWithoutSlotOrEntryPointFailsWithoutACall) {
  sys.AddDevices(8);
  SearchDevices(view, sys.services, HidLibrary);
  LabelDeviceTable(view.table);

  // Column 9 gives slot 8, one past slots 0 to 7 of the eight devices.
  SelectDevice(view, 9);
  view.status.clear();
  SendTestFeatureReport(view, TestPattern::SendAA);
  EXPECT_EQ(view.status, NotSentText);

  SelectDevice(view, 1);
  HidLibrary.HidD_SetFeature = nullptr;
  // The first send left the same text, so without clearing it the second check would pass even if
  // nothing were written.
  view.status.clear();
  SendTestFeatureReport(view, TestPattern::Send55);
  EXPECT_EQ(view.status, NotSentText);

  EXPECT_THAT(sys.sent, IsEmpty());
}

// Column 4 had made slot 3 current; the search puts it back to 0, and the send that follows goes
// to the first handle.
TEST_F(CommandsTest, SearchAfterASelectionMakesSlotZeroCurrent) {
  sys.AddDevices(4);
  LabelDeviceTable(view.table);
  SelectDevice(view, 4);

  SearchDevices(view, sys.services, HidLibrary);
  SendTestFeatureReport(view, TestPattern::Send55);

  EXPECT_EQ(view.current, "Работаем с устройством №  0");
  EXPECT_EQ(CurrentDevice, 0);
  ASSERT_EQ(sys.sent.size(), 1u);
  EXPECT_EQ(sys.sent[0].handle, DeviceHandles[0]);
  EXPECT_EQ(view.status, SentText);
}

}  // namespace
