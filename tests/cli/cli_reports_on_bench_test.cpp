// Input and output reports through hidbench-cli, as a script meets them:
// monitor's stream of decoded reports, get-input, send --output, Ctrl-C and a
// device that goes away, on the virtual bench's scripted devices.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "tests/cli/run_cli.h"
#include "tests/support/input_report_devices.h"
#include "tests/support/virtual_bench_test.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// The sample devices' mouse (three buttons, X and Y from -127 to 127, no
// report IDs) and vendor device (report IDs; input reports 1 and 2, output
// report 1), each with a script of input reports.
Json Device(int sample, int node, const Json& inputReports, bool loop = false) {
  std::ifstream file(SAMPLE_DEVICES);
  Json device = Json::parse(file)[sample];
  device["node"] = node;
  device["inputReports"] = inputReports;
  if (loop) device["loopInputReports"] = true;
  return device;
}

// A vendor device whose input report holds no data, only the ID byte that
// hidraw leaves out (InputReportByteLength 1).
Json NoDataDevice(int node, const Json& inputReports) {
  Json device = Device(2, node, inputReports);
  device["report_descriptor"] = "06 00 FF 09 01 A1 01 75 08 95 00 81 02 C0";
  return device;
}

class CliReportsTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartBench(
        Json::array(
            {
                // At once, in this order.
                Device(2, 0,
                       {{{"delayMs", 0}, {"bytes", "01 0a ff"}},
                        {{"delayMs", 0}, {"bytes", "00 00 00"}},
                        {{"delayMs", 0}, {"bytes", "06 80 7f"}}}),
                // Not before a minute: only asked for.
                Device(1, 1, {{{"delayMs", 60000}, {"bytes", "02 01 02 03 04 05 06 07 08"}}}),
                // Every 20 ms, until closed.
                Device(2, 2, {{{"delayMs", 20}, {"bytes", "01 01 01"}}}, true),
                // No report IDs, and input reports of no data: nothing to
                // send but that it is there.
                NoDataDevice(3, {{{"delayMs", 60000}, {"bytes", "00"}}}),
            })
            .dump()));
  }
};

Json Usages(std::initializer_list<int> buttons) {
  Json usages = Json::array();
  for (const int button : buttons) usages.push_back({{"usage_page", 9}, {"usage", button}});
  return usages;
}

TEST_F(CliReportsTest, MonitorGivesEachReportInOrderDecoded) {
  const CliRun run = RunCli({"monitor", "--device", "0", "--json", "--count", "3"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  const struct {
    std::string bytes;
    Json buttons;
    int x, y;
    std::string xState;
  } expected[] = {
      // As the mouse sent them: no report ID, so no ID byte.
      {"01 0A FF", Usages({1}), 10, -1, "valid"},
      {"00 00 00", Usages({}), 0, 0, "valid"},
      {"06 80 7F", Usages({2, 3}), -128, 127, "out_of_range"},
  };
  std::uint64_t lastTime = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Json report = Json::parse(lines[i]);
    EXPECT_EQ(report["report_id"], 0);
    EXPECT_EQ(report["bytes"], expected[i].bytes);
    EXPECT_GE(report["time_us"].get<std::uint64_t>(), lastTime);
    lastTime = report["time_us"];
    const Json& fields = report["fields"];
    ASSERT_EQ(fields.size(), 3u) << fields.dump();
    EXPECT_EQ(fields[0]["kind"], "button");
    Json pressed = fields[0]["usages"];
    for (Json& usage : pressed) usage.erase("name");
    EXPECT_EQ(pressed, expected[i].buttons) << lines[i];
    for (const auto& [field, usage, value, state] :
         {std::tuple{fields[1], 0x30, expected[i].x, expected[i].xState},
          std::tuple{fields[2], 0x31, expected[i].y, std::string("valid")}}) {
      EXPECT_EQ(field["kind"], "value");
      EXPECT_EQ(field["usage_page"], 1);
      EXPECT_EQ(field["usage"], usage);
      EXPECT_EQ(field["logical"], value) << lines[i];
      EXPECT_EQ(field["state"], state) << lines[i];
    }
  }
  EXPECT_THAT(run.err, HasSubstr("3 reports in"));

  // People get the same in a line each; --raw leaves the decoding out.
  const CliRun text = RunCli({"monitor", "--device", "0", "--count", "1"});
  EXPECT_THAT(text.out, HasSubstr("  id 0  01 0A FF  | "));
  const CliRun raw = RunCli({"monitor", "--device", "0", "--count", "1", "--raw", "--json"});
  EXPECT_FALSE(Json::parse(raw.out).contains("fields"));
}

TEST_F(CliReportsTest, GetInputAndSendOutputReachTheDevice) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } cases[] = {
      {{"get-input", "2", "--device", "1"}, 0, "02 01 02 03 04 05 06 07 08\n"},
      {{"get-input", "2", "--length", "3", "--device", "1"}, 0, "02 01 02\n"},
      {{"get-input", "1", "--device", "1"}, 1, ""},  // never sent: the request stalls
      // A mouse without report IDs: its report as it sent it, no 00 in front.
      {{"get-input", "0", "--device", "2"}, 0, "01 01 01\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  EXPECT_EQ(Json::parse(RunCli({"get-input", "1", "--device", "1", "--json"}).out)["error"]["code"],
            "EPIPE");

  const CliRun sent = RunCli({"send", "--output", "01 05", "--device", "16c0:05df", "--json"});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  const Json results = Json::parse(sent.out);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["report_type"], "output");
  EXPECT_EQ(results[0]["accepted"], true);
  EXPECT_EQ(results[0]["length"], 3);  // padded to the device's output report length
  EXPECT_EQ(Bench().OutputReports(),
            (std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
                {"hidraw1", {0x01, 0x05, 0x00}}}));
  EXPECT_TRUE(Bench().FeatureReports().empty());
  // The mouse has no output report: nothing is written.
  const CliRun refused = RunCli({"send", "--output", "00 01", "--device", "0", "--json"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(Json::parse(refused.out)[0]["error"]["code"], "NO_REPORT");
  EXPECT_EQ(Bench().OutputReports().size(), 1u);
}

TEST_F(CliReportsTest, MonitorEndsCleanlyOnSigtermAndWhenTheDeviceGoes) {
  {
    RunningCli monitor({"monitor", "--device", "2", "--json"});
    EXPECT_EQ(Json::parse(monitor.ReadLine())["bytes"], "01 01 01");
    monitor.Signal(SIGTERM);
    const CliRun run = monitor.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, ContainsRegex("monitor: [0-9]+ reports? in [0-9.]+ s, [0-9.]+ reports/s"));
  }
  {
    RunningCli monitor({"monitor", "--device", "2"});
    EXPECT_THAT(monitor.ReadLine(), HasSubstr("  id 0  01 01 01  | "));
    Bench().RemoveDevice(2);
    const CliRun run = monitor.Finish();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("the device has gone"));
  }
}

// Device 1 sends nothing for a minute: a recording of a second holds its
// description alone, and says so with an exit status of its own.
TEST_F(CliReportsTest, RecordThatCaughtNoReportSaysSo) {
  const std::string file = WorkDir() + "/quiet.json";
  const CliRun run = RunCli({"record", "--device", "1", "--duration", "1", "-o", file});
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_THAT(run.err, HasSubstr("no input report came; the file holds the description alone"));
  std::ifstream written(file);
  const Json description = Json::parse(written);
  EXPECT_EQ(description["devices"][0]["vendor_id"], "0x16C0");
  EXPECT_TRUE(description["devices"][0].value("inputReports", Json::array()).empty());
}

// Device 0 here sends its reports the moment it is opened; on a desktop it
// is often the keyboard. Without --device, no command opens it.
TEST_F(CliReportsTest, CommandsThatOpenADeviceAreToldWhich) {
  const std::string file = WorkDir() + "/keys.json";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"monitor"},
                                             {"monitor", "--raw", "--count", "1"},
                                             {"record", "--count", "1", "-o", file},
                                             {"describe"},
                                             {"get-feature", "1"},
                                             {"get-input", "1"},
                                             {"send", "55"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2) << args[0] << run.out;
    EXPECT_THAT(run.err, HasSubstr("say which device: --device N, PATH, VVVV:PPPP[:N] or "
                                   "serial:TEXT[:N]"))
        << args[0];
    EXPECT_EQ(run.out, "") << args[0];
  }
  EXPECT_EQ(Bench().InputReportsSent(0), 0u);
  EXPECT_FALSE(std::ifstream(file).good());
}

TEST_F(CliReportsTest, MonitorTimesOutAndRefusesBadLimits) {
  const CliRun quiet = RunCli({"monitor", "--device", "1", "--timeout", "200", "--json"});
  EXPECT_EQ(quiet.exitCode, 1);
  ASSERT_EQ(Lines(quiet.out).size(), 1u) << "JSON Lines, the error too";
  EXPECT_EQ(Json::parse(quiet.out)["error"]["code"], "ETIMEDOUT");
  EXPECT_THAT(quiet.err, HasSubstr("timed out"));
  // A report of no data is no report until the device sends one.
  const CliRun noData =
      RunCli({"monitor", "--device", "3", "--timeout", "200", "--count", "5", "--json"});
  EXPECT_EQ(noData.exitCode, 1) << noData.out;
  EXPECT_EQ(Lines(noData.out).size(), 1u) << noData.out.substr(0, 200);
  // Each would otherwise run with a limit lifted or misread: every one ends
  // at once, should it not be refused (device 2 sends a report every 20 ms).
  const std::string file = WorkDir() + "/refused.json";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"monitor", "--device", "2", "--count", "0"},
           {"monitor", "--device", "2", "--duration", "x"},
           {"monitor", "--device", "2", "--timeout", "0"},
           {"get-input", "256", "--device", "1"},
           {"monitor", "--device", "2", "--duration", "1", "--count", ""},
           {"monitor", "--device", "2", "--count", "1", "--duration", ""},
           {"monitor", "--device", "2", "--count", "1", "--timeout", ""},
           {"monitor", "--device", "2", "--duration", "1", "--count", "0x2"},
           {"monitor", "--device", "2", "--count", "1", "--duration", "0x1"},
           {"monitor", "--device", "2", "--count", "1", "--timeout", "0x100"},
           {"record", "--device", "2", "--duration", "1", "--count", "", "-o", file},
           {"record", "--device", "2", "--count", "1", "--timeout", "", "-o", file},
           {"record", "--device", "2", "--duration", "1", "--count", "0x2", "-o", file},
           {"get-input", "1", "--device", "1", "--timeout", ""},
           {"get-input", "1", "--device", "1", "--timeout", "0x10"},
           {"get-input", "1", "--device", "1", "--length", ""},
           {"get-input", "1", "--device", "1", "--length", "0x2"},
           {"get-input", "1", "--device", "0x1"},
           {"send", "--output", "01 05", "--device", "1", "--timeout", ""},
       }) {
    const CliRun run = RunCli(args);
    std::string line;
    for (const std::string& arg : args) line += "'" + arg + "' ";
    EXPECT_EQ(run.exitCode, 2) << line << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << line << run.err;
    EXPECT_EQ(run.out, "") << line;
  }
  EXPECT_FALSE(std::ifstream(file).good());
  EXPECT_TRUE(Bench().OutputReports().empty());
}

class FloodedBenchTest : public VirtualBenchTest {
 protected:
  void SetUp() override { ASSERT_TRUE(StartBench(input_reports::MicrosecondFloodJson())); }
};

// The bench hands the flood out as fast as it can, dropping what a reader's
// queue cannot hold, and goes on answering everyone else meanwhile.
TEST_F(FloodedBenchTest, BenchServesAndStopsWhateverTheInputRate) {
  // A reader that has polled once, as monitor does, and reads nothing more:
  // the flood runs throughout, and the bench has a poller to tell.
  const int idle = open((Bench().DevRoot() + "/hidraw0").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(idle, 0);
  pollfd wait = {idle, POLLIN, 0};
  EXPECT_EQ(poll(&wait, 1, 1000), 1);
  // Only against a hang, which this test once was.
  const std::vector<std::string> killedAfter = {"timeout", "-s", "KILL", "120"};
  const CliRun list = RunCli({"list", "--json"}, killedAfter);
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(Json::parse(list.out).size(), 1u) << list.out;

  const CliRun monitor =
      RunCli({"monitor", "--device", "1209:0030", "--duration", "1", "--json"}, killedAfter);
  EXPECT_EQ(monitor.exitCode, 0) << monitor.err;
  const std::vector<std::string> lines = Lines(monitor.out);
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines)
    EXPECT_THAT(Json::parse(line)["bytes"].get<std::string>(),
                ContainsRegex("^[0-9A-F]{2} 0[0-3]( 00){6}$"));

  auto stopped = std::async(std::launch::async, [this] { Bench().Stop(); });
  if (stopped.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    std::fputs("the bench did not stop on request\n", stderr);
    std::abort();  // a hang otherwise: the stop holds this test's bench
  }
  close(idle);
}

}  // namespace
