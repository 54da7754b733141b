// record here, replay there: a device recorded from one virtual bench, as
// JSON and as hid-recorder text, replays on a second bench, where monitor
// sees the same reports in the same order, none before the recording's
// schedule has it due.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/cli/run_cli.h"
#include "tests/support/replay_schedule.h"
#include "tests/support/virtual_bench_test.h"
#include "tools/virtual_bench/device_description.h"
#include "tools/virtual_bench/devices_file.h"
#include "tools/virtual_bench/virtual_bench.h"

namespace {

using Json = nlohmann::json;

std::string Contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The script's reports, this far apart.
constexpr std::int64_t GapMs = 150;

struct Case {
  const char* name;
  int sample;  // in the sample devices file
  const char* format;
  std::vector<std::string> bytes;    // as the scripted device sends them
  std::vector<std::string> monitor;  // as monitor shows them, ID byte first
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class RecordReplayTest : public VirtualBenchTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RecordReplayTest, ReplaysTheSameReportsInOrder) {
  const Case& c = GetParam();
  std::ifstream sample(SAMPLE_DEVICES);
  Json device = Json::parse(sample)[c.sample];
  device["node"] = 0;
  device["inputReports"] = Json::array();
  for (const std::string& bytes : c.bytes)
    device["inputReports"].push_back({{"delayMs", GapMs}, {"bytes", bytes}});
  ASSERT_TRUE(StartBench(Json::array({device}).dump()));

  const std::string file = WorkDir() + "/recording";
  const CliRun record = RunCli({"record", "--device", "0", "--count",
                                std::to_string(c.bytes.size()), "--format", c.format, "-o", file});
  ASSERT_EQ(record.exitCode, 0) << record.err;

  // What the replay is to do: the recording's own schedule.
  const std::vector<vbench::DeviceDescription> recorded = vbench::ParseDevicesFile(Contents(file));
  ASSERT_EQ(recorded.size(), 1u);
  ASSERT_EQ(recorded[0].inputReports.size(), c.bytes.size());
  const auto replay = vbench::VirtualBench::Start(recorded, WorkDir() + "/replay");
  // The fixture restores both variables afterwards.
  setenv("HIDBENCH_SYSFS", replay->SysfsRoot().c_str(), 1);
  setenv("HIDBENCH_DEV", replay->DevRoot().c_str(), 1);
  const CliRun monitor =
      RunCli({"monitor", "--device", "0", "--json", "--count", std::to_string(c.bytes.size())});
  ASSERT_EQ(monitor.exitCode, 0) << monitor.err;
  const auto lines = Lines(monitor.out);
  ASSERT_EQ(lines.size(), c.monitor.size()) << monitor.out;
  std::int64_t lastUs = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Json report = Json::parse(lines[i]);
    EXPECT_EQ(report["bytes"], c.monitor[i]);
    EXPECT_GE(report["time_us"].get<std::int64_t>(), lastUs) << lines[i];
    lastUs = report["time_us"].get<std::int64_t>();
  }

  ExpectNoReportBeforeItIsDue(replay->DevRoot() + "/hidraw0", recorded[0].inputReports);
  replay->Stop();
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordReplayTest,
                         ::testing::Values(
                             // A mouse without report IDs: no ID byte in the recording, nor in
                             // what monitor shows of the replay.
                             Case{"MouseAsJson",
                                  2,
                                  "json",
                                  {"01 0a ff", "00 00 00", "06 80 7f"},
                                  {"01 0A FF", "00 00 00", "06 80 7F"}},
                             Case{"MouseAsHidRecorder",
                                  2,
                                  "hid-recorder",
                                  {"01 0a ff", "06 80 7f"},
                                  {"01 0A FF", "06 80 7F"}},
                             // A vendor device with report IDs: the ID stays first.
                             Case{"NumberedAsJson",
                                  1,
                                  "json",
                                  {"01 01 10 00 f0 ff 00 00 00", "02 01 02 03 04 05 06 07 08"},
                                  {"01 01 10 00 F0 FF 00 00 00", "02 01 02 03 04 05 06 07 08"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --features keeps what the device answered for each feature report it
// declares (here ID 1, as last sent to it), and the replay answers the same.
class RecordFeaturesTest : public VirtualBenchTest {};

TEST_F(RecordFeaturesTest, ReplayAnswersTheRecordedFeatureReports) {
  std::ifstream sample(SAMPLE_DEVICES);
  Json device = Json::parse(sample)[1];
  device["node"] = 0;
  ASSERT_TRUE(StartBench(Json::array({device}).dump()));
  ASSERT_EQ(RunCli({"send", "--report", "01 5a", "--device", "0"}).exitCode, 0);
  const std::string file = WorkDir() + "/recording.json";
  const CliRun record =
      RunCli({"record", "--device", "0", "--duration", "1", "--features", "-o", file});
  ASSERT_EQ(record.exitCode, 0) << record.err;

  const auto replay = vbench::VirtualBench::Start(vbench::ParseDeviceDescriptions(Contents(file)),
                                                  WorkDir() + "/replay");
  setenv("HIDBENCH_SYSFS", replay->SysfsRoot().c_str(), 1);
  setenv("HIDBENCH_DEV", replay->DevRoot().c_str(), 1);
  const CliRun get = RunCli({"get-feature", "1", "--device", "0"});
  replay->Stop();
  EXPECT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "01 5A\n");
}

// Where record's output goes: checked before anything is recorded, kept on a
// hang-up, never left half-written in place of the file it replaces.
class RecordOutputTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    std::ifstream sample(SAMPLE_DEVICES);
    Json device = Json::parse(sample)[2];  // the mouse, a report every 20 ms
    device["node"] = 0;
    device["inputReports"] = Json::array({{{"delayMs", 20}, {"bytes", "01 02 03"}}});
    device["loopInputReports"] = true;
    ASSERT_TRUE(StartBench(Json::array({device}).dump()));
  }

  // Files in the work folder, the temporary ones record makes included.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir() + "/out"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(RecordOutputTest, AFolderThatIsNotThereFailsBeforeTheFirstReport) {
  const CliRun run =
      RunCli({"record", "--device", "0", "--duration", "3", "-o", WorkDir() + "/none/x.json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("cannot write " + WorkDir() +
                                            "/none/x.json: No such file or directory"));
  EXPECT_EQ(Bench().InputReportsSent(0), 0u);
}

TEST_F(RecordOutputTest, AHangUpWritesWhatWasCaptured) {
  const std::string file = WorkDir() + "/hangup.json";
  RunningCli record({"record", "--device", "0", "-o", file});
  for (int i = 0; i < 1000 && Bench().InputReportsSent(0) < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  record.Signal(SIGHUP);
  const CliRun run = record.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const Json written = Json::parse(Contents(file));
  EXPECT_EQ(written["devices"][0]["vendor_id"], "0x045E") << written.dump();
}

// A write that fails (here: past the file size limit) leaves the old file as
// it was and nothing beside it; one that succeeds makes an ordinary new file.
TEST_F(RecordOutputTest, TheOldFileStaysUntilTheNewOneIsWhole) {
  std::filesystem::create_directory(WorkDir() + "/out");
  const std::string file = WorkDir() + "/out/mouse.json";
  std::ofstream(file) << "the old recording\n";
  chmod(file.c_str(), 0600);
  const std::vector<std::string> args = {"record", "--device", "0", "--count", "30", "-o", file};
  const CliRun tooLarge =
      RunCli(args, {"sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""});
  EXPECT_EQ(tooLarge.exitCode, 1);
  EXPECT_THAT(tooLarge.err, ::testing::HasSubstr("cannot write " + file + ": File too large"));
  EXPECT_EQ(Contents(file), "the old recording\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"mouse.json"});

  const CliRun written = RunCli(args, {"sh", "-c", "umask 027; exec \"$0\" \"$@\""});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(Json::parse(Contents(file))["devices"][0]["inputReports"].size(), 30u);
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(Files(), std::vector<std::string>{"mouse.json"});
}

}  // namespace

// A bus the bench has no name for (here SPI, 0x1C) keeps its number, in both
// formats, and the replay is on that bus again.
class RecordBusTest : public VirtualBenchTest {};

TEST_F(RecordBusTest, AnyBusKeepsItsNumber) {
  std::ifstream sample(SAMPLE_DEVICES);
  Json device = Json::parse(sample)[2];
  device["node"] = 0;
  device["bus"] = "0x001C";
  device["inputReports"] = Json::array({{{"delayMs", 0}, {"bytes", "01 02 03"}}});
  ASSERT_TRUE(StartBench(Json::array({device}).dump()));

  for (const std::string format : {"json", "hid-recorder"}) {
    SCOPED_TRACE(format);
    const std::string file = WorkDir() + "/recording-" + format;
    const CliRun record =
        RunCli({"record", "--device", "0", "--count", "1", "--format", format, "-o", file});
    ASSERT_EQ(record.exitCode, 0) << record.err;
    const std::string text = Contents(file);
    EXPECT_NE(text.find(format == "json" ? "\"bus\": \"0x001C\"" : "\nI: 1c 045e 0916\n"),
              std::string::npos)
        << text;

    const auto replay = vbench::VirtualBench::Start(vbench::ParseDevicesFile(text),
                                                    WorkDir() + "/replay-" + format);
    const std::string uevent =
        Contents(replay->SysfsRoot() + "/class/hidraw/hidraw0/device/uevent");
    replay->Stop();
    EXPECT_NE(uevent.find("HID_ID=001C:0000045E:00000916\n"), std::string::npos) << uevent;
  }
}

namespace {

// hid-recorder text as people read it in a bug report: the device's
// physical path on P: (the bench's HID_PHYS) and, before each E: line, the
// report decoded as monitor decodes it; neither changes what reads back.
TEST_F(RecordBusTest, HidRecorderTextShowsThePathAndEachReportDecoded) {
  std::ifstream sample(SAMPLE_DEVICES);
  Json device = Json::parse(sample)[2];  // the Bluetooth mouse: buttons, X and Y
  device["node"] = 0;
  device["inputReports"] = Json::array(
      {{{"delayMs", 0}, {"bytes", "01 05 fd"}}, {{"delayMs", 0}, {"bytes", "06 80 7f"}}});
  ASSERT_TRUE(StartBench(Json::array({device}).dump()));
  const std::string file = WorkDir() + "/recording.hid";
  const CliRun record =
      RunCli({"record", "--device", "0", "--count", "2", "--format", "hid-recorder", "-o", file});
  ASSERT_EQ(record.exitCode, 0) << record.err;
  const std::string text = Contents(file);
  const std::vector<std::string> lines = Lines(text);

  const std::string uevent = Contents(Bench().SysfsRoot() + "/class/hidraw/hidraw0/device/uevent");
  const std::string key = "\nHID_PHYS=";
  const std::size_t at = uevent.find(key);
  ASSERT_NE(at, std::string::npos) << uevent;
  const std::size_t from = at + key.size();
  const std::string path = uevent.substr(from, uevent.find('\n', from) - from);
  ASSERT_FALSE(path.empty()) << uevent;
  EXPECT_THAT(lines, ::testing::Contains("P: " + path)) << text;

  std::vector<std::string> decoded;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("E: ")) continue;
    ASSERT_GT(i, 0u);
    decoded.push_back(lines[i - 1]);
  }
  // Usage names are the installed usb.ids' own: only the values are fixed.
  EXPECT_THAT(decoded, ::testing::ElementsAre(
                           ::testing::MatchesRegex("# ReportID: 0 / [^;,]+; [^;]+ 5; [^;]+ -3"),
                           ::testing::MatchesRegex("# ReportID: 0 / [^;,]+, [^;,]+; "
                                                   "[^;]+ -128 \\(out of range\\); [^;]+ 127")))
      << text;

  const std::vector<vbench::DeviceDescription> recorded = vbench::ParseDevicesFile(text);
  ASSERT_EQ(recorded.size(), 1u);
  ASSERT_EQ(recorded[0].inputReports.size(), 2u);
  EXPECT_EQ(recorded[0].inputReports[0].bytes, (std::vector<std::uint8_t>{0x01, 0x05, 0xfd}));
  EXPECT_EQ(recorded[0].inputReports[1].bytes, (std::vector<std::uint8_t>{0x06, 0x80, 0x7f}));
  EXPECT_EQ(recorded[0].product, "Bluetooth Mouse");
}

// A string the class library cannot hand over whole (longer than its
// buffer) is left out of the recording with its reason, as list gives it.
TEST_F(RecordBusTest, StringThatCannotBeReadIsSaidWithItsReason) {
  std::ifstream sample(SAMPLE_DEVICES);
  Json device = Json::parse(sample)[2];
  device["node"] = 0;
  device["bus"] = "usb";  // with a USB device, whose manufacturer string this is
  device["manufacturer"] = std::string(251, 'M');
  device["product"] = "Short";
  device["inputReports"] = Json::array({{{"delayMs", 0}, {"bytes", "01 02 03"}}});
  ASSERT_TRUE(StartBench(Json::array({device}).dump()));
  const Json listed = Json::parse(RunCli({"list", "--json"}).out);
  ASSERT_TRUE(listed[0]["errors"].contains("manufacturer")) << listed.dump();
  const std::string why = listed[0]["errors"]["manufacturer"];
  const std::string file = WorkDir() + "/recording.json";
  const CliRun record = RunCli({"record", "--device", "0", "--count", "1", "-o", file});
  ASSERT_EQ(record.exitCode, 0) << record.err;
  EXPECT_NE(record.err.find("manufacturer not recorded: " + why), std::string::npos)
      << record.err << "\nlist: " << why;
  const Json recorded = Json::parse(Contents(file))["devices"][0];
  EXPECT_EQ(recorded["product"], "Short");
  EXPECT_FALSE(recorded.contains("manufacturer"));
}

}  // namespace
