// Choosing a device on the grid and sending it the test feature reports,
// through the real platform to the bench's devices.
#include <gmock/gmock.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "inventory/device_slots.h"
#include "tests/app/window_on_bench.h"

namespace {

constexpr const char* Passed = " запроc прошел ";
constexpr const char* Failed = " ЗАПРОС НЕ ПРОШЕЛ !!! ";

// The 256 bytes a send puts on the wire: the pattern, then zeros.
std::vector<std::uint8_t> SentReport(std::vector<std::uint8_t> pattern) {
  pattern.resize(256, 0);
  return pattern;
}

const std::vector<std::uint8_t> Report55 =
    SentReport({0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57});
const std::vector<std::uint8_t> ReportAA =
    SentReport({0x00, 0xAA, 0x00, 0x00, 0xF4, 0xF5, 0xF6, 0xF7});

using Reports = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

struct SendCase {
  const char* name;
  int column;  // pressed on the grid after a search
  bool send55;
  const char* status;
  Reports received;
};

void PrintTo(const SendCase& c, std::ostream* os) {
  *os << c.name;
}

class SendEndToEndTest : public WindowOnBenchTest, public testing::WithParamInterface<SendCase> {
 protected:
  Button* SendButton(bool send55) { return send55 ? form_->Button3 : form_->Button4; }
  std::string Status() { return form_->StaticText1->Caption(); }
};

TEST_P(SendEndToEndTest, SelectedDeviceReceivesTheReport) {
  const SendCase& c = GetParam();
  Click(form_->Button2);
  PressCell(c.column, 7);
  ASSERT_EQ(CurrentDevice, c.column - 1);
  ASSERT_EQ(form_->StaticText3->Caption(), "Работаем с устройством № " + std::to_string(c.column));

  Click(SendButton(c.send55));

  EXPECT_EQ(Status(), c.status);
  EXPECT_EQ(Received(), c.received);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SendEndToEndTest,
    testing::Values(
        SendCase{"AaToAcceptingDevice", 2, false, Passed, {{"hidraw1", ReportAA}}},
        SendCase{"FiftyFiveToAcceptingDevice", 1, true, Passed, {{"hidraw0", Report55}}},
        // Its row 6 says 9; the request is 256 bytes all the same.
        SendCase{"ToDeviceWithNineByteFeature", 6, false, Passed, {{"hidraw5", ReportAA}}},
        SendCase{"ToStallingDevice", 4, false, Failed, {}},
        // Its slot holds the failed open.
        SendCase{"ToDeviceThatDeniedOpening", 5, true, Failed, {}},
        // Column 9 names no slot: nothing reaches any device.
        SendCase{"FromLastColumn", 9, false, Failed, {}}),
    [](const testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

using SendWithoutSelectionTest = WindowOnBenchTest;

TEST_F(SendWithoutSelectionTest, BeforeAnySearchSlotZeroHoldsNoDevice) {
  Click(form_->Button4);
  EXPECT_EQ(form_->StaticText1->Caption(), Failed);
  EXPECT_THAT(Received(), testing::IsEmpty());
}

TEST_F(SendWithoutSelectionTest, SearchAfterASelectionAddressesSlotZero) {
  Click(form_->Button2);
  PressCell(4, 2);
  ASSERT_EQ(CurrentDevice, 3);
  Click(form_->Button2);
  Click(form_->Button4);
  Click(form_->Button3);

  EXPECT_EQ(form_->StaticText3->Caption(), "Работаем с устройством №  0");
  EXPECT_EQ(form_->StaticText1->Caption(), Passed);
  EXPECT_EQ(Received(), (Reports{{"hidraw0", ReportAA}, {"hidraw0", Report55}}));
}

}  // namespace
