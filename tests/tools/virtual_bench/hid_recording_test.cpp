// hid-tools' hid-recorder recordings: read as the device they record, written
// back the same, and refused whole, with the line and the reason, when
// malformed. The description's JSON round trip and a replay's timing.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tools/virtual_bench/description_writer.h"
#include "tools/virtual_bench/hid_recorder_file.h"
#include "tools/virtual_bench/replay_timing.h"

namespace {

std::string SampleRecording() {
  std::ifstream file(HIDBENCH_SAMPLE_RECORDING);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The sample's one device.
vbench::DeviceDescription SampleDevice() {
  const auto devices = vbench::ParseHidRecording(SampleRecording());
  EXPECT_EQ(devices.size(), 1u);
  return devices.at(0);
}

// The sample with the line that starts with `prefix` replaced by `line`
// (the whole line, its end included; empty: the line goes).
std::string WithLine(const std::string& prefix, const std::string& line) {
  std::string text = SampleRecording();
  const std::size_t at = text.find("\n" + prefix) + 1;
  const std::size_t end = text.find('\n', at) + 1;
  return text.replace(at, end - at, line);
}

TEST(HidRecordingTest, ReadsTheDeviceAndItsTimedReports) {
  const vbench::DeviceDescription device = SampleDevice();
  EXPECT_EQ(device.bus, vbench::Bus::Bluetooth);
  EXPECT_EQ(device.vendorId, 0x045E);
  EXPECT_EQ(device.productId, 0x0916);
  EXPECT_EQ(device.product, "Bluetooth Mouse");
  EXPECT_EQ(device.reportDescriptor.size(), 50u);
  const std::vector<vbench::InputReport> expected = {
      {0, {1, 0, 0}, 0}, {250, {0, 0, 0}, 0}, {0, {0, 0x0a, 0xff}, 0}, {750, {0, 0, 0}, 500}};
  EXPECT_EQ(device.inputReports, expected);
}

TEST(HidRecordingTest, WrittenBackItIsTheSameRecording) {
  const vbench::DeviceDescription device = SampleDevice();
  const std::string written = vbench::HidRecordingText(device);
  const auto readBack = vbench::ParseHidRecording(written);
  ASSERT_EQ(readBack.size(), 1u);
  const vbench::DeviceDescription& again = readBack[0];
  EXPECT_EQ(again.reportDescriptor, device.reportDescriptor);
  EXPECT_EQ(again.inputReports, device.inputReports);
  EXPECT_EQ(again.product, device.product);
  EXPECT_EQ(vbench::HidRecordingText(again), written);
  // Its lines, as hid-recorder writes them.
  EXPECT_NE(written.find("\nI: 5 045e 0916\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nE: 000001.000500 3 00 00 00\n"), std::string::npos) << written;
}

// A device names itself with any bytes. Written, nothing in them reaches a
// terminal that shows the file; read back, they are what they were, and so
// are the strings and the version that N: and I: cannot hold.
TEST(HidRecordingTest, DeviceTextIsEscapedAndComesBackWhole) {
  vbench::DeviceDescription device = SampleDevice();
  device.manufacturer = "Evil\x1b]0;owned\x07 C\\o";
  device.product = "Mouse\x1b[2J\r\nE: 000000.000000 3 01 02 03\xc2\x9b \xc3\xa9\x7f";
  device.serial = "S\x07N";
  device.version = 0x1234;
  const std::string written = vbench::HidRecordingText(device);
  for (const unsigned char c : written)
    EXPECT_TRUE(c >= 0x20 ? c != 0x7F : c == '\n') << "raw byte " << int(c) << " in\n" << written;
  EXPECT_EQ(written.find("\xc2\x9b"), std::string::npos) << "C1 CSI written raw";
  EXPECT_NE(written.find("\nN: Evil\\x1b]0;owned\\x07 C\\\\o Mouse\\x1b[2J\\x0d\\x0aE: "),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\nP: \n"), std::string::npos) << "no physical path is known";

  const auto readBack = vbench::ParseHidRecording(written);
  ASSERT_EQ(readBack.size(), 1u);
  EXPECT_EQ(readBack[0].manufacturer, device.manufacturer);
  EXPECT_EQ(readBack[0].product, device.product);
  EXPECT_EQ(readBack[0].serial, device.serial);
  EXPECT_EQ(readBack[0].version, 0x1234);
  EXPECT_EQ(readBack[0].inputReports, device.inputReports);
  EXPECT_EQ(vbench::HidRecordingText(readBack[0]), written);

  // hid-recorder's own name line, backslash and all, reads as it stands.
  const auto recorded = vbench::ParseHidRecording(WithLine("N:", "N: Vendor\\Dev \\q\n"));
  EXPECT_EQ(recorded.at(0).product, "Vendor\\Dev \\q");
}

// What the file shows only for people: the physical path on P:, each report
// decoded on a comment line before its E: line. Both escaped as device text,
// no decoded text can pass for one of our own "# hidbench" lines, and the
// recording reads back as it was.
TEST(HidRecordingTest, PhysicalPathAndDecodedReportsAreShownAndNotRead) {
  const vbench::DeviceDescription device = SampleDevice();
  ASSERT_EQ(device.inputReports.size(), 4u);
  const vbench::RecordingNotes notes{
      "usb-0000:00:14.0-1/input0\x1b[2J",
      {"Button 1 (Primary)", "X 5; Y -3", "\nD: 1\n# hidbench serial: forged\xc2\x9b",
       "hidbench version: 9999"}};
  const std::string written = vbench::HidRecordingText(device, notes);
  for (const unsigned char c : written)
    EXPECT_TRUE(c >= 0x20 ? c != 0x7F : c == '\n') << "raw byte " << int(c) << " in\n" << written;
  EXPECT_NE(written.find("\nP: usb-0000:00:14.0-1/input0\\x1b[2J\n"), std::string::npos) << written;
  const char* const expected[] = {
      "# ReportID: 0 / Button 1 (Primary)\nE: 000000.000000 3 01 00 00\n",
      "# ReportID: 0 / X 5; Y -3\nE: 000000.250000 3 00 00 00\n",
      ("# ReportID: 0 / \\x0aD: 1\\x0a# hidbench serial: forged\\xc2\\x9b\nE: 000000.250000 3 00 "
       "0a ff\n"),
      "# ReportID: 0 / hidbench version: 9999\nE: 000001.000500 3 00 00 00\n",
  };
  for (const char* lines : expected) EXPECT_NE(written.find(lines), std::string::npos) << lines;

  const auto readBack = vbench::ParseHidRecording(written);
  ASSERT_EQ(readBack.size(), 1u);
  EXPECT_EQ(readBack[0].serial, device.serial);
  EXPECT_EQ(readBack[0].version, device.version);
  EXPECT_EQ(readBack[0].inputReports, device.inputReports);
  EXPECT_EQ(vbench::HidRecordingText(readBack[0], notes), written);
  EXPECT_EQ(vbench::HidRecordingText(readBack[0]), vbench::HidRecordingText(device));
}

TEST(HidRecordingTest, AsJsonItIsTheSameDevice) {
  vbench::DeviceDescription device = SampleDevice();
  device.serial = "A1B2";
  const std::string json = vbench::DeviceDescriptionsJson({device});
  EXPECT_EQ(json.find("{\n  \"version\": 1,"), 0u) << json;
  const auto devices = vbench::ParseDeviceDescriptions(json);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].serial, "A1B2");
  EXPECT_EQ(devices[0].usbParent, device.usbParent);
  EXPECT_EQ(devices[0].reportDescriptor, device.reportDescriptor);
  EXPECT_EQ(devices[0].inputReports, device.inputReports);
}

// Two devices in one recording, as hid-recorder writes them: each D: line
// says which device the lines after it are about, and each device's reports
// are timed from the start of the recording.
TEST(HidRecordingTest, ReadsEachDeviceOfARecordingOfSeveral) {
  const std::string mouse = SampleRecording();
  const std::string text = mouse + "D: 1\nR: 2 c0 c0\nN: Second\nI: 1f 1209 0001\n" +
                           "D: 0\nE: 000002.000000 3 00 01 01\n";
  const auto devices = vbench::ParseHidRecording(text);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].node, 0);
  EXPECT_EQ(devices[0].inputReports.size(), 5u);
  EXPECT_EQ(devices[0].inputReports.back(), (vbench::InputReport{999, {0, 1, 1}, 500}));
  EXPECT_EQ(devices[1].node, 1);
  EXPECT_EQ(devices[1].product, "Second");
  // Intel's ISH, a bus the bench has no name for, keeps its number.
  EXPECT_EQ(vbench::BusNumber(devices[1].bus), 0x1Fu);
  EXPECT_EQ(vbench::BusName(devices[1].bus), "0x001F");
  EXPECT_TRUE(devices[1].inputReports.empty());
}

struct Malformed {
  const char* name;
  std::string text;
  std::string expected;  // in the message
};

void PrintTo(const Malformed& m, std::ostream* os) {
  *os << m.name;
}

class MalformedRecordingTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedRecordingTest, IsRefusedWithTheLineAndTheReason) {
  try {
    vbench::ParseHidRecording(GetParam().text);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
  }
}

const std::string Cut = SampleRecording().substr(0, SampleRecording().size() - 4);
const std::string LongDescriptor = [] {
  std::string line = "R: 4097";
  for (int i = 0; i < 4097; ++i) line += " c0";
  return line + "\n";
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRecordingTest,
    ::testing::Values(
        Malformed{"Truncated", Cut, "line 11: truncated"},
        Malformed{"BadHex", WithLine("E: 000000.250000 3 00 0a", "E: 000000.250000 3 00 0g ff\n"),
                  "line 10: bad hex byte at byte 1"},
        Malformed{"TimeBackwards", WithLine("E: 000001", "E: 000000.100000 3 00 00 00\n"),
                  "line 11: the time goes backwards"},
        Malformed{"BadTime", WithLine("E: 000001", "E: 1.2.3 3 00 00 00\n"),
                  "line 11: the time is not seconds.microseconds"},
        Malformed{"DescriptorTooLong", WithLine("R:", LongDescriptor),
                  "line 4: the report descriptor is 4097 bytes, more than the kernel's limit"},
        Malformed{"DescriptorLength", WithLine("R:", "R: 3 05 01\n"),
                  "line 4: the report descriptor says 3 bytes but has 2"},
        Malformed{"ReportLength", WithLine("E: 000001", "E: 000001.000000 4 00 00 00\n"),
                  "line 11: the input report says 4 bytes but has 3"},
        Malformed{"ReportBeforeDescriptor", "E: 000000.000000 1 00\n",
                  "line 1: an input report before"},
        Malformed{"BadDeviceNumber", WithLine("D:", "D: 64\n"),
                  "line 3: expected D: and a device number"},
        Malformed{"SecondDescriptor", SampleRecording() + "R: 2 c0 c0\n",
                  "line 12: a second report descriptor"},
        Malformed{"DeviceWithoutIds", SampleRecording() + "D: 1\nR: 2 c0 c0\n",
                  "no bus and IDs (I:) of device 1"},
        Malformed{"UnknownLine", WithLine("P:", "X: 1\n"), "line 6: unknown line kind 'X:'"},
        Malformed{"BadIds", WithLine("I:", "I: 5 045e\n"),
                  "line 7: expected I: BUS VENDOR PRODUCT"},
        Malformed{"NoDescriptor", "D: 0\nI: 5 045e 0916\n", "no report descriptor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayTimingTest, SpeedScalesEachDelayAndLoopRepeats) {
  vbench::DeviceDescription device = SampleDevice();
  struct Case {
    double speed;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> delays;  // ms, us
  } cases[] = {
      {1, {{0, 0}, {250, 0}, {0, 0}, {750, 500}}},
      {2, {{0, 0}, {125, 0}, {0, 0}, {375, 250}}},
      {0.5, {{0, 0}, {500, 0}, {0, 0}, {1501, 0}}},
      {1000, {{0, 0}, {0, 250}, {0, 0}, {0, 751}}},
  };
  for (const Case& c : cases) {
    std::vector<vbench::DeviceDescription> devices = {device};
    vbench::ApplyReplayTiming(devices, c.speed, true);
    EXPECT_TRUE(devices[0].loopInputReports);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> delays;
    for (const auto& report : devices[0].inputReports)
      delays.emplace_back(report.delayMs, report.delayUs);
    EXPECT_EQ(delays, c.delays) << "speed " << c.speed;
  }
  for (const double bad : {0.0, -1.0, 1001.0}) {
    std::vector<vbench::DeviceDescription> devices = {device};
    EXPECT_THROW(vbench::ApplyReplayTiming(devices, bad, false), std::runtime_error) << bad;
  }
  device.inputReports = {{0, {0, 0, 0}, 0}};
  std::vector<vbench::DeviceDescription> noPause = {device};
  EXPECT_THROW(vbench::ApplyReplayTiming(noPause, 1, true), std::runtime_error);
  // A device that loops of its own accord, its 400 µs pause rounded away.
  device.inputReports = {{0, {0, 0, 0}, 400}};
  device.loopInputReports = true;
  std::vector<vbench::DeviceDescription> pauseRoundedAway = {device};
  EXPECT_THROW(vbench::ApplyReplayTiming(pauseRoundedAway, 1000, false), std::runtime_error);
}

// --speed takes a decimal number, as its usage says; anything else is not
// taken, and the bench's command line then fails with its usage.
TEST(ReplayTimingTest, SpeedIsDecimal) {
  const struct {
    std::string text;
    std::optional<double> speed;
  } cases[] = {
      {"4", 4.0},  {"0.5", 0.5}, {"1000", 1000.0}, {".5", 0.5}, {"0x10", {}},
      {"1e2", {}}, {"inf", {}},  {"nan", {}},      {"-2", {}},  {"+2", {}},
      {" 2", {}},  {"", {}},     {"2x", {}},       {".", {}},
  };
  for (const auto& c : cases) {
    std::string option = "--speed";
    std::string value = c.text;
    char* argv[] = {option.data(), value.data()};
    int i = 0;
    vbench::ReplayOptions options;
    EXPECT_EQ(vbench::TakeReplayOption(2, argv, i, options), c.speed.has_value()) << c.text;
    if (c.speed) {
      EXPECT_EQ(options.speed, *c.speed) << c.text;
      EXPECT_EQ(i, 1);
    }
  }
}

}  // namespace
