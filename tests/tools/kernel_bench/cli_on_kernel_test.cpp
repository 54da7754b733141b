// hidbench-cli run as a process on devices that the kernel serves through
// uhid, with the real sysfs and hidraw: monitor's stream, get-input and
// send --output, as a script meets them; and monitor on QEMU's USB mouse,
// moved through QEMU's own monitor by kernel-bench.sh.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "tests/cli/run_cli.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/input_report_devices.h"
#include "tests/tools/kernel_bench/kernel_bench_test.h"

namespace {

using namespace input_reports;
using Json = nlohmann::json;
namespace fs = std::filesystem;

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
  // longest input report (ReadFile's framing), every element of its value
  // array decoded.
  const CliRun run = RunCli({"monitor", "--device", "1209:0010", "--json", "--count", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out << run.err;
  const struct {
    int reportId;
    std::string bytes;
    std::vector<int> logical;
  } expected[] = {
      {1, "01 0A 0B 0C", {0x0a, 0x0b, 0x0c}}, {2, "02 AA BB 00", {0xaa, 0xbb}},
      {1, "01 1A 1B 1C", {0x1a, 0x1b, 0x1c}}, {2, "02 CA FE 00", {0xca, 0xfe}},
      {1, "01 2A 2B 2C", {0x2a, 0x2b, 0x2c}},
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
    EXPECT_EQ(field["logical"], Json(expected[i].logical));
    EXPECT_EQ(field["state"], Json(std::vector<std::string>(expected[i].logical.size(), "valid")));
  }

  // The quiet device has sent nothing: asked, it answers the first of its
  // script, shown as it sent it: no ID byte, as it numbers none.
  const CliRun input = RunCli({"get-input", "0", "--device", "1209:0011"});
  EXPECT_EQ(input.exitCode, 0) << input.err;
  EXPECT_EQ(input.out, "11 22 33\n");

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

// The kernel prints a HID device's name unescaped into its uevent file: a
// name with a newline adds lines that read as the device's IDs or serial.
// allow's rule and list take them from what the device cannot name.
class CliOnForgedNamesTest : public KernelBenchTest {};

TEST_F(CliOnForgedNamesTest, NameWithANewlineForgesNeitherIdsNorSerial) {
  const std::string forgedIds = "Prod\nHID_ID=0005:0000DEAD:0000BEEF";
  const std::string forgedSerial = "BT\nHID_UNIQ=spoofed-serial";
  const Json devices = Json::array({{{"bus", "usb"},
                                     {"vendor_id", 0x1209},
                                     {"product_id", 0xA000},
                                     {"product", forgedIds},
                                     {"report_descriptor", test_descriptors::BootMouse}},
                                    {{"bus", "bluetooth"},
                                     {"vendor_id", 0x1209},
                                     {"product_id", 0xA001},
                                     {"product", forgedSerial},
                                     {"serial", "real-serial"},
                                     {"report_descriptor", test_descriptors::BootMouse}}});
  const auto created = CreateDevices(devices.dump());
  ASSERT_EQ(created.size(), 2u);
  const std::string usbNode = "/dev/" + created[0]->NodeName();
  const std::string bluetoothNode = "/dev/" + created[1]->NodeName();

  char folder[] = "/tmp/hidbench-rules-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("HIDBENCH_UDEV_RULES_DIR", folder, 1);
  const CliRun allow = RunCli({"allow", "--device", usbNode});
  unsetenv("HIDBENCH_UDEV_RULES_DIR");
  fs::remove_all(folder);
  EXPECT_EQ(allow.exitCode, 0) << allow.out << allow.err;
  EXPECT_NE(allow.out.find(created[0]->NodeName() + "  USB 1209:A000"), std::string::npos)
      << allow.out;
  EXPECT_NE(allow.out.find("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"a000\""),
            std::string::npos)
      << allow.out;
  EXPECT_EQ(allow.out.find("DEAD"), std::string::npos) << allow.out;

  const CliRun list = RunCli({"list", "--json", "--all"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  int seen = 0;
  for (const Json& device : Json::parse(list.out)) {
    if (device["path"] == usbNode) {
      ++seen;
      EXPECT_EQ(device["vendor_id"], 0x1209);
      EXPECT_EQ(device["product_id"], 0xA000);
      EXPECT_EQ(device["product"], forgedIds);
    } else if (device["path"] == bluetoothNode) {
      ++seen;
      EXPECT_EQ(device["product"], forgedSerial);
      EXPECT_EQ(device["serial_number"], "real-serial");
    }
  }
  EXPECT_EQ(seen, 2) << list.out;
  EXPECT_EQ(RunCli({"describe", "--device", "serial:spoofed-serial"}).exitCode, 3);
}

// Whether another process has this path open (processes come and go as it
// looks).
bool OpenedByAnotherProcess(const fs::path& path) {
  std::error_code error;
  for (fs::directory_iterator process("/proc", error), end; !error && process != end;
       process.increment(error)) {
    const std::string pid = process->path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid()))
      continue;
    std::error_code gone;
    for (fs::directory_iterator fd(process->path() / "fd", gone); !gone && fd != end;
         fd.increment(gone)) {
      std::error_code unreadable;
      if (fs::read_symlink(fd->path(), unreadable) == path) return true;
    }
  }
  return false;
}

// The lines that kernel-bench.sh watches for on the serial console: from the
// first, it moves QEMU's mouse by (5, -3) every half second; at the second it
// stops.
constexpr const char* MoveMouseRequest = "hidbench-kernel-bench-move-mouse";
constexpr const char* MouseMovedEnough = "hidbench-kernel-bench-mouse-done";

// On the console itself, wherever the test's output goes.
void TellTheHost(const char* line) {
  std::ofstream console("/dev/console");
  console << "\n" << line << "\n" << std::flush;
  EXPECT_TRUE(console.good()) << "cannot write to /dev/console";
}

class CliOnQemuMouseTest : public KernelBenchTest {};

// QEMU's USB mouse reports each move relative, X and Y (Generic Desktop 0x30
// and 0x31) decoded with their sign. QEMU adds up the moves that the guest has
// not yet taken, so a report may carry several: a multiple of (5, -3).
TEST_F(CliOnQemuMouseTest, MonitorDecodesTheMovesOfQemusMouse) {
  const std::string node = QemuNode("QEMU QEMU USB Mouse");
  ASSERT_FALSE(node.empty());
  // Keyboard, mouse and tablet share their IDs; the mouse is the second.
  RunningCli monitor(
      {"monitor", "--device", "0627:0001:1", "--json", "--count", "3", "--timeout", "60000"});
  ASSERT_TRUE(WaitUntil([&] { return OpenedByAnotherProcess("/dev/" + node); }));
  TellTheHost(MoveMouseRequest);
  const CliRun run = monitor.Finish();
  TellTheHost(MouseMovedEnough);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out << run.err;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::optional<int> x, y;
    const Json report = Json::parse(line);
    for (const Json& field : report["fields"]) {
      if (field["kind"] != "value" || field["usage_page"] != 1) continue;
      EXPECT_EQ(field["state"], "valid");
      if (field["usage"] == 0x30) x = field["logical"].get<int>();
      if (field["usage"] == 0x31) y = field["logical"].get<int>();
    }
    ASSERT_TRUE(x && y);
    EXPECT_GT(*x, 0);
    EXPECT_EQ(*x % 5, 0);
    EXPECT_EQ(*y, -3 * (*x / 5));
  }
}

// The flood the virtual bench must survive, through uhid: the kernel hands
// monitor what its queue holds and drops the rest, a listing answers
// meanwhile, and the device goes when taken away.
class FloodOnKernelTest : public KernelBenchTest {};

TEST_F(FloodOnKernelTest, MonitorAndListEndWhateverTheInputRate) {
  auto devices = CreateDevices(MicrosecondFloodJson());
  ASSERT_EQ(devices.size(), 1u);
  // Only against a hang.
  const std::vector<std::string> killedAfter = {"timeout", "-s", "KILL", "120"};
  const CliRun monitor =
      RunCli({"monitor", "--device", "1209:0030", "--duration", "1", "--json"}, killedAfter);
  EXPECT_EQ(monitor.exitCode, 0) << monitor.err;
  const std::vector<std::string> lines = Lines(monitor.out);
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines)
    EXPECT_THAT(Json::parse(line)["bytes"].get<std::string>(),
                ::testing::ContainsRegex("^[0-9A-F]{2} 0[0-3]( 00){6}$"));
  const CliRun list = RunCli({"list", "--json"}, killedAfter);
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("\"Microsecond flood\""), std::string::npos) << list.out;
  devices.clear();
}

}  // namespace
