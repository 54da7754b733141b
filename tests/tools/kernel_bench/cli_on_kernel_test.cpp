// hidbench-cli run as a process on devices that the kernel serves through
// uhid, with the real sysfs and hidraw: monitor's stream, get-input and
// send --output, as a script meets them.
#include <nlohmann/json.hpp>

#include "tests/cli/run_cli.h"
#include "tests/support/input_report_devices.h"
#include "tests/tools/kernel_bench/kernel_bench_test.h"

namespace {

using namespace input_reports;
using Json = nlohmann::json;

class CliOnKernelTest : public KernelBenchTest {
 protected:
  void SetUp() override {
    KernelBenchTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Only the two devices these checks need: each takes a while to come up.
    const auto descriptions = vbench::ParseDeviceDescriptions(DevicesJson());
    try {
      for (const Device device : {Stream, Quiet})
        devices_.push_back(kbench::UhidDevice::Create(descriptions[device]));
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }

  std::vector<Bytes> OutputReports(Device device) const {
    std::vector<Bytes> reports;
    for (const auto& report : devices_[device]->OutputReports()) reports.push_back(report.bytes);
    return reports;
  }

  std::vector<std::unique_ptr<kbench::UhidDevice>> devices_;  // by Device
};

TEST_F(CliOnKernelTest, MonitorGetInputAndSendOutput) {
  // The stream's five reports in order, each ID byte first and as long as its
  // longest input report (ReadFile's framing), the first value decoded.
  const CliRun run = RunCli({"monitor", "--device", "1209:0010", "--json", "--count", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out << run.err;
  const struct {
    int reportId;
    std::string bytes;
    int logical;
  } expected[] = {
      {1, "01 0A 0B 0C", 0x0a}, {2, "02 AA BB 00", 0xaa}, {1, "01 1A 1B 1C", 0x1a},
      {2, "02 CA FE 00", 0xca}, {1, "01 2A 2B 2C", 0x2a},
  };
  std::uint64_t lastTime = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const Json report = Json::parse(lines[i]);
    EXPECT_EQ(report["report_id"], expected[i].reportId);
    EXPECT_EQ(report["bytes"], expected[i].bytes);
    EXPECT_GE(report["time_us"].get<std::uint64_t>(), lastTime);
    lastTime = report["time_us"];
    ASSERT_EQ(report["fields"].size(), 1u);
    const Json& field = report["fields"][0];
    EXPECT_EQ(field["kind"], "value");
    EXPECT_EQ(field["usage_page"], 0xFF00);
    EXPECT_EQ(field["usage"], expected[i].reportId);  // usage 1 in report 1, 2 in 2
    EXPECT_EQ(field["logical"], expected[i].logical);
    EXPECT_EQ(field["state"], "valid");
  }

  // The quiet device has sent nothing: asked, it answers the first of its
  // script, ID 0 first as it numbers none.
  const CliRun input = RunCli({"get-input", "0", "--device", "1209:0011"});
  EXPECT_EQ(input.exitCode, 0) << input.err;
  EXPECT_EQ(input.out, "00 11 22 33\n");

  // Output reports reach the device as written, padded to its output report
  // length.
  for (const auto& [device, bytes] :
       {std::pair<std::string, std::string>{"1209:0011", "00 01 02"}, {"1209:0010", "03 05"}}) {
    const CliRun sent = RunCli({"send", "--output", bytes, "--device", device, "--json"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    const Json results = Json::parse(sent.out);
    ASSERT_EQ(results.size(), 1u) << sent.out;
    EXPECT_EQ(results[0]["accepted"], true) << sent.out;
    EXPECT_EQ(results[0]["length"], 3);
  }
  EXPECT_EQ(OutputReports(Quiet), std::vector<Bytes>({{0x00, 0x01, 0x02}}));
  EXPECT_EQ(OutputReports(Stream), std::vector<Bytes>({{0x03, 0x05, 0x00}}));
}

}  // namespace
