// Record here, replay there, with the kernel on both ends: a scripted device
// that the kernel serves through uhid is recorded by hidbench-cli, taken
// away, and its recording replayed through uhid, where monitor sees the same
// reports in the same order, none before the recording's schedule has it due,
// and get-feature the recorded answer; and hidbench-uhid itself replays a
// hid-recorder recording, faster.
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/run_cli.h"
#include "tests/support/replay_schedule.h"
#include "tests/tools/kernel_bench/kernel_bench_test.h"
#include "tools/virtual_bench/devices_file.h"
#include "tools/virtual_bench/replay_timing.h"

namespace {

using Json = nlohmann::json;

// Reports 1 and 2 in, feature report 3; vendor-defined, so that no kernel
// driver opens it and starts its reports before a test does.
constexpr const char* Scripted = R"([
  {"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0020",
   "product": "Scripted", "serial": "SN-0020",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 85 01 95 03 09 01 81 02 85 02 95 02 09 02 81 02 85 03 95 02 09 03 B1 02 C0",
   "inputReports": [{"delayMs": 0, "bytes": "01 0a 0b 0c"}, {"delayMs": 300, "bytes": "02 aa bb"},
                    {"delayMs": 300, "bytes": "01 1a 1b 1c"}, {"delayMs": 300, "bytes": "02 ca fe"},
                    {"delayMs": 600000, "bytes": "01 ff ff ff"}]}
])";
constexpr int Recorded = 4;
const std::vector<std::string> MonitorBytes = {"01 0A 0B 0C", "02 AA BB 00", "01 1A 1B 1C",
                                               "02 CA FE 00"};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The bytes and offsets (µs) of monitor --json's lines.
struct Seen {
  std::vector<std::string> bytes;
  std::vector<std::int64_t> timesUs;
};
Seen SeenBy(const CliRun& monitor) {
  Seen seen;
  for (const std::string& line : Lines(monitor.out)) {
    const Json report = Json::parse(line);
    seen.bytes.push_back(report["bytes"]);
    seen.timesUs.push_back(report["time_us"]);
  }
  return seen;
}

class RecordReplayOnKernelTest : public KernelBenchTest,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(RecordReplayOnKernelTest, ReplayThroughUhidSendsWhatTheDeviceSent) {
  const std::string format = GetParam();
  const std::string file = "/tmp/hidbench-recording-" + format;
  {
    auto device = CreateDevices(Scripted);
    ASSERT_EQ(device.size(), 1u);
    // A feature report the device keeps, for --features to find.
    ASSERT_EQ(RunCli({"send", "--report", "03 5a a5", "--device", "1209:0020"}).exitCode, 0);
    const CliRun record =
        RunCli({"record", "--device", "1209:0020", "--count", std::to_string(Recorded),
                "--features", "--format", format, "-o", file});
    ASSERT_EQ(record.exitCode, 0) << record.err;
  }  // unplugged

  std::vector<vbench::DeviceDescription> recording;
  ASSERT_NO_THROW(recording = vbench::ReadDevicesFile(file)) << ReadWhole(file);
  ASSERT_EQ(recording.size(), 1u);
  std::unique_ptr<kbench::UhidDevice> replay;
  ASSERT_NO_THROW(replay = kbench::UhidDevice::Create(recording[0]));

  const CliRun monitor =
      RunCli({"monitor", "--device", "1209:0020", "--json", "--count", std::to_string(Recorded)});
  ASSERT_EQ(monitor.exitCode, 0) << monitor.err;
  const Seen seen = SeenBy(monitor);
  EXPECT_EQ(seen.bytes, MonitorBytes) << monitor.out;
  ASSERT_EQ(seen.timesUs.size(), MonitorBytes.size());
  for (int i = 1; i < Recorded; ++i) EXPECT_GE(seen.timesUs[i], seen.timesUs[i - 1]) << monitor.out;
  ExpectNoReportBeforeItIsDue("/dev/" + replay->NodeName(), recording[0].inputReports);

  // The kernel asks the replay for the feature report: the recorded answer,
  // where the format keeps one (hid-recorder's has no line for it).
  const CliRun feature = RunCli({"get-feature", "3", "--device", "1209:0020"});
  EXPECT_EQ(feature.exitCode, 0) << feature.err;
  EXPECT_EQ(feature.out, format == "json" ? "03 5A A5\n" : "03 00 00\n");
  if (format == "json") {
    // The serial number travels too: the kernel has it as HID_UNIQ.
    const CliRun list = RunCli({"list", "--json"});
    EXPECT_NE(list.out.find("\"SN-0020\""), std::string::npos) << list.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordReplayOnKernelTest,
                         ::testing::Values("json", "hid-recorder"), [](const auto& info) {
                           return std::string(info.param) == "json" ? "Json" : "HidRecorder";
                         });

// hidbench-uhid given a hid-recorder recording and --speed: the sample's
// mouse, four times as fast, to the command it runs.
class UhidReplayProgramTest : public KernelBenchTest {};

TEST_F(UhidReplayProgramTest, ReplaysARecordingFasterForTheCommandItRuns) {
  const CliRun run = RunCli({"--speed", "4", HIDBENCH_SAMPLE_RECORDING, HIDBENCH_CLI, "monitor",
                             "--device", "045e:0916", "--json", "--count", "4"},
                            {}, HIDBENCH_UHID);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // hidbench-uhid's own line first: the node and the recorded name.
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_NE(lines[0].find(": Bluetooth Mouse"), std::string::npos) << lines[0];
  std::vector<std::string> bytes;
  std::vector<std::int64_t> timesUs;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Json report = Json::parse(lines[i]);
    bytes.push_back(report["bytes"]);
    timesUs.push_back(report["time_us"]);
  }
  EXPECT_EQ(bytes, (std::vector<std::string>{"01 00 00", "00 00 00", "00 0A FF", "00 00 00"}));
  // How fast it replays is ApplyReplayTiming's, which ReplayTimingTest checks:
  // an upper bound on the time here would fail on a busy machine.
  for (std::size_t i = 1; i < timesUs.size(); ++i) EXPECT_GE(timesUs[i], timesUs[i - 1]) << run.out;

  // A malformed recording: refused, with its line, before anything is made.
  const std::string bad = "/tmp/hidbench-bad-recording.hid";
  std::ofstream(bad) << "D: 0\nR: 3 05 01\n";
  const CliRun refused = RunCli({bad, "true"}, {}, HIDBENCH_UHID);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("line 2: the report descriptor says 3 bytes but has 2"),
            std::string::npos)
      << refused.err;
}

}  // namespace
