// Input and output reports on the virtual bench's dev nodes, through plain
// system calls; the same checks run on the kernel bench.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/support/input_report_devices.h"
#include "tests/support/virtual_bench_test.h"
#include "tests/tools/virtual_bench/bench_devices.h"

namespace {

using namespace input_reports;
using ::testing::HasSubstr;

class InputReportTest : public VirtualBenchTest, public InputReportBench {
 protected:
  void SetUp() override { (void)StartBench(DevicesJson()); }

  std::string Path(Device device) const override {
    return bench().DevRoot() + "/hidraw" + std::to_string(device);
  }
  std::uint64_t InputReportsSent(Device device) const override {
    return bench().InputReportsSent(device);
  }
  std::vector<Bytes> OutputReports(Device device) const override {
    std::vector<Bytes> reports;
    for (const auto& [node, bytes] : bench().OutputReports())
      if (node == "hidraw" + std::to_string(device)) reports.push_back(bytes);
    return reports;
  }
  void Remove(Device device) override { Bench().RemoveDevice(device); }
  int RefusalError() const override { return EPIPE; }

 private:
  const vbench::VirtualBench& bench() const { return const_cast<InputReportTest*>(this)->Bench(); }
};

TEST_F(InputReportTest, ScriptedStreamReadsBackInOrder) {
  ExpectScriptedStream(*this);
}

TEST_F(InputReportTest, QuietDeviceAndOutputReports) {
  ExpectQuietDeviceAndOutputReports(*this);
}

TEST_F(InputReportTest, PollWakesOnALoopingDevice) {
  ExpectPollAndLoop(*this);
}

TEST_F(InputReportTest, FullQueueDropsNewReports) {
  ExpectFullQueueDropsNewReports(*this);
}

TEST_F(InputReportTest, RemovedDeviceEndsReaders) {
  ExpectRemovedDeviceEndsReaders(*this);
}

// Output reports go to the log with their kind; feature reports keep their
// lines as they were.
TEST_F(InputReportTest, LogTellsOutputFromFeatureReports) {
  const Node node(Path(Quiet), O_RDWR);
  ASSERT_GE(node.fd(), 0);
  Bytes feature = {0x00, 0x55};
  ASSERT_EQ(ioctl(node.fd(), HIDIOCSFEATURE(feature.size()), feature.data()), 2);
  ASSERT_EQ(Write(node.fd(), {0x00, 0x01, 0x02}), Outcome({3, 0, {}}));
  EXPECT_EQ(ReadWholeFile(Bench().Root() + "/feature-reports.log"),
            "hidraw1 00 55\nhidraw1 output 00 01 02\n");
  using Reports = std::vector<std::pair<std::string, Bytes>>;
  EXPECT_EQ(Bench().FeatureReports(), Reports({{"hidraw1", {0x00, 0x55}}}));
  EXPECT_EQ(Bench().OutputReports(), Reports({{"hidraw1", {0x00, 0x01, 0x02}}}));
}

// The bench knows what hidraw does not: how many reports each reader's full
// queue dropped. The flood's 70 come at once to readers that take none: 63
// stay queued, 7 are dropped, said as the first reader closes and, for the
// second, still open, at the stop.
TEST_F(InputReportTest, CountsWhatAFullQueueDropped) {
  std::mutex toldMutex;
  std::vector<std::string> told;
  Bench().TellDrops([&](const std::string& line) {
    std::lock_guard lock(toldMutex);
    told.push_back(line);
  });
  const auto toldSoFar = [&] {
    std::lock_guard lock(toldMutex);
    return told;
  };
  const std::string dropped = "dropped " + std::to_string(FloodLength - 63) + " input reports";
  {
    const Node idle(Path(Flood), O_RDWR);
    ASSERT_GE(idle.fd(), 0);
    ASSERT_TRUE(WaitUntil([&] { return InputReportsSent(Flood) == FloodLength; }));
    EXPECT_EQ(Bench().InputReportsDropped(Flood), FloodLength - 63u);
  }
  // The kernel passes the close on without waiting for it.
  ASSERT_TRUE(WaitUntil([&] { return toldSoFar().size() == 1; }));
  EXPECT_THAT(toldSoFar()[0], HasSubstr("hidraw3: the queue of a reader (pid " +
                                        std::to_string(getpid()) + ") " + dropped));

  const Node stillOpen(Path(Flood), O_RDWR);
  ASSERT_TRUE(WaitUntil([&] { return InputReportsSent(Flood) == 2u * FloodLength; }));
  EXPECT_EQ(Bench().InputReportsDropped(Flood), 2u * (FloodLength - 63));
  Bench().Stop();
  ASSERT_EQ(toldSoFar().size(), 2u);
  EXPECT_THAT(toldSoFar()[1], HasSubstr("still open at the stop) " + dropped));
}

// A reader killed while it waits for a report ends at once: the bench answers
// the kernel's interrupt, and goes on serving.
TEST_F(InputReportTest, KilledReaderDoesNotHang) {
  const std::string path = Path(Quiet);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(path.c_str(), O_RDWR);
    char buffer[8];
    _exit(fd >= 0 && read(fd, buffer, sizeof buffer) >= 0 ? 0 : 1);
  }
  EXPECT_TRUE(WaitUntil([&] { return BlockedInRead(child, child); }));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const Node node(path, O_RDWR | O_NONBLOCK);
  EXPECT_EQ(Read(node.fd()), Failed(EAGAIN));
}

// Stopping the bench lets a reader that waits go, as a device that has gone.
TEST_F(InputReportTest, StopEndsAWaitingRead) {
  const Node node(Path(Quiet), O_RDWR);
  ASSERT_GE(node.fd(), 0);
  std::promise<pid_t> reader;
  auto blockedRead = std::async(std::launch::async, [&] {
    reader.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
    return Read(node.fd());
  });
  const pid_t tid = reader.get_future().get();
  EXPECT_TRUE(WaitUntil([&] { return BlockedInRead(getpid(), tid); }));
  Bench().Stop();
  EXPECT_EQ(blockedRead.get(), Failed(EIO));
}

}  // namespace
