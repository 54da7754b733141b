// Input and output reports through uhid, where the kernel's hidraw queues,
// wakes and refuses: the checks that the virtual bench passes, on the kernel.
#include <algorithm>

#include "tests/support/input_report_devices.h"
#include "tests/tools/kernel_bench/kernel_bench_test.h"

namespace {

using namespace input_reports;

class InputReportsOnKernelTest : public KernelBenchTest, public InputReportBench {
 protected:
  void SetUp() override {
    KernelBenchTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    devices_ = CreateDevices(DevicesJson());
    ASSERT_EQ(devices_.size(), 5u);
  }

  std::string Path(Device device) const override { return "/dev/" + devices_[device]->NodeName(); }
  std::uint64_t InputReportsSent(Device device) const override {
    return devices_[device]->InputReportsSent();
  }
  std::vector<Bytes> OutputReports(Device device) const override {
    std::vector<Bytes> reports;
    for (const auto& report : devices_[device]->OutputReports()) reports.push_back(report.bytes);
    return reports;
  }
  void Remove(Device device) override { devices_[device]->Remove(); }
  int RefusalError() const override { return EIO; }

  std::vector<std::unique_ptr<kbench::UhidDevice>> devices_;
};

// One set of devices for all the checks: each uhid device takes a while to
// come up under emulation.
TEST_F(InputReportsOnKernelTest, ScriptedStreamsRequestsAndOutputReports) {
  ExpectScriptedStream(*this);
  ExpectQuietDeviceAndOutputReports(*this);
  ExpectPollAndLoop(*this);
  ExpectFullQueueDropsNewReports(*this);
  ExpectRemovedDeviceEndsReaders(*this);

  // hidraw sends write() and HIDIOCSOUTPUT alike: through the transport's
  // output channel first, which uhid has, so neither is a SET_REPORT request.
  const auto received = devices_[Quiet]->OutputReports();
  EXPECT_TRUE(std::all_of(received.begin(), received.end(), [](const auto& report) {
    return report.transfer == kbench::UhidDevice::Transfer::Output;
  }));
}

}  // namespace
