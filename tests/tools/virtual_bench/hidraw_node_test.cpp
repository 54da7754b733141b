// The dev nodes, through open/ioctl/close as the HID library uses them.
#include <fcntl.h>
#include <linux/hidraw.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <stdexcept>

#include "tests/support/virtual_bench_test.h"
#include "tests/tools/virtual_bench/bench_devices.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Either the ioctl's result or the errno it failed with.
struct Outcome {
  int result;
  int error;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os) {
  *os << "{result " << outcome.result << ", errno " << std::strerror(outcome.error) << "}";
}

Outcome Ioctl(int fd, unsigned long request, void* argument) {
  errno = 0;
  const int result = ioctl(fd, request, argument);
  return {result, result < 0 ? errno : 0};
}

Outcome Failed(int error) {
  return {-1, error};
}

class HidrawNodeTest : public VirtualBenchTest {
 protected:
  void SetUp() override { (void)StartBench(BenchDevicesJson); }

  void TearDown() override {
    for (int fd : fds_) close(fd);
    VirtualBenchTest::TearDown();
  }

  int Open(int node) {
    const int fd =
        open((Bench().DevRoot() + "/hidraw" + std::to_string(node)).c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) fds_.push_back(fd);
    return fd;
  }

  Outcome SetFeature(int fd, Bytes report) {
    return Ioctl(fd, HIDIOCSFEATURE(report.size()), report.data());
  }

  std::vector<int> fds_;
};

TEST_F(HidrawNodeTest, AnswersDescriptorInfoAndNameIoctls) {
  const int fd = Open(10);
  ASSERT_GE(fd, 0) << std::strerror(errno);

  int size = 0;
  EXPECT_EQ(Ioctl(fd, HIDIOCGRDESCSIZE, &size), Outcome({0, 0}));
  EXPECT_EQ(size, static_cast<int>(Node10Descriptor.size()));

  hidraw_report_descriptor descriptor{};
  descriptor.size = size;
  EXPECT_EQ(Ioctl(fd, HIDIOCGRDESC, &descriptor), Outcome({0, 0}));
  EXPECT_EQ(Bytes(descriptor.value, descriptor.value + size), Node10Descriptor);

  hidraw_devinfo info{};
  EXPECT_EQ(Ioctl(fd, HIDIOCGRAWINFO, &info), Outcome({0, 0}));
  EXPECT_EQ(info.bustype, 3u);
  EXPECT_EQ(info.vendor, static_cast<std::int16_t>(0x9A3B));  // negative, as in the kernel
  EXPECT_EQ(static_cast<std::uint16_t>(info.product), 0xF00D);

  // The name with its NUL; cut short, exactly as many bytes as asked and no NUL.
  const std::string name = "Bench Co Gerät ©";
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(Ioctl(fd, HIDIOCGRAWNAME(sizeof buffer), buffer),
            Outcome({static_cast<int>(name.size() + 1), 0}));
  EXPECT_EQ(std::string(buffer), name);
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(Ioctl(fd, HIDIOCGRAWNAME(5), buffer), Outcome({5, 0}));
  EXPECT_EQ(std::string(buffer, 6), "Benchx");

  const int bluetooth = Open(2);
  ASSERT_GE(bluetooth, 0);
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(Ioctl(bluetooth, HIDIOCGRAWNAME(sizeof buffer), buffer), Outcome({9, 0}));
  EXPECT_STREQ(buffer, "BT Mouse");
  EXPECT_EQ(Ioctl(bluetooth, HIDIOCGRAWINFO, &info), Outcome({0, 0}));
  EXPECT_EQ(info.bustype, 5u);
  EXPECT_EQ(info.vendor, 1118);

  EXPECT_EQ(Ioctl(fd, _IOR('H', 0x7F, int), &size), Failed(ENOTTY));
}

// The room the caller names in the struct's size field decides, as in the
// kernel: more than 4095 bytes is refused even though a descriptor may be 4096
// bytes long; less gets the descriptor cut short; the size field is left alone.
TEST_F(HidrawNodeTest, DescriptorReadTakesTheRoomTheCallerNames) {
  const int fd = Open(10);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const struct {
    std::uint32_t room;
    Outcome outcome;
    std::size_t copied;
  } cases[] = {
      {5, {0, 0}, 5},
      {4095, {0, 0}, Node10Descriptor.size()},
      {4096, Failed(EINVAL), 0},
      {0xFFFFFFFF, Failed(EINVAL), 0},
  };
  for (const auto& c : cases) {
    hidraw_report_descriptor descriptor{};
    descriptor.size = c.room;
    std::memset(descriptor.value, 0xEE, sizeof descriptor.value);
    EXPECT_EQ(Ioctl(fd, HIDIOCGRDESC, &descriptor), c.outcome) << c.room;
    EXPECT_EQ(descriptor.size, c.room);
    Bytes expected(Node10Descriptor.begin(), Node10Descriptor.begin() + c.copied);
    expected.push_back(0xEE);
    EXPECT_EQ(Bytes(descriptor.value, descriptor.value + c.copied + 1), expected) << c.room;
  }
}

TEST_F(HidrawNodeTest, FeatureReportsAreRecordedStalledOrRefused) {
  const int accepting = Open(10);
  const int stalling = Open(2);
  const int gone = Open(3);
  ASSERT_GE(accepting, 0);
  ASSERT_GE(stalling, 0);
  ASSERT_GE(gone, 0);

  Bytes first(256, 0);
  for (std::size_t i = 1; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i * 7);
  first[0] = 0x01;
  const Bytes second = {0x02, 0xAA, 0x00, 0xF4};
  EXPECT_EQ(SetFeature(accepting, first), Outcome({256, 0}));
  EXPECT_EQ(SetFeature(accepting, second), Outcome({4, 0}));
  EXPECT_EQ(SetFeature(stalling, {0x00, 0x55}), Failed(EPIPE));
  EXPECT_EQ(SetFeature(gone, {0x00, 0x55}), Failed(ENODEV));
  EXPECT_EQ(SetFeature(accepting, {0x01}), Failed(EINVAL));  // no room for any data

  using Reports = std::vector<std::pair<std::string, Bytes>>;
  EXPECT_EQ(Bench().FeatureReports(), Reports({{"hidraw10", first}, {"hidraw10", second}}));
  std::string firstLine = "hidraw10";
  for (std::uint8_t byte : first) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", byte);
    firstLine += hex;
  }
  EXPECT_EQ(ReadWholeFile(Bench().Root() + "/feature-reports.log"),
            firstLine + "\nhidraw10 02 aa 00 f4\n");

  // Get-feature gives back the last report with that ID, else zeros after the ID.
  Bytes got = {0x01, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Ioctl(accepting, HIDIOCGFEATURE(got.size()), got.data()), Outcome({8, 0}));
  EXPECT_EQ(got, Bytes(first.begin(), first.begin() + 8));
  got = {0x05, 9, 9, 9};
  EXPECT_EQ(Ioctl(accepting, HIDIOCGFEATURE(got.size()), got.data()), Outcome({4, 0}));
  EXPECT_EQ(got, Bytes({0x05, 0, 0, 0}));
  EXPECT_EQ(Ioctl(stalling, HIDIOCGFEATURE(got.size()), got.data()), Failed(EPIPE));
}

// The log's text is kept out of the bench's memory: ten thousand reports of
// 256 bytes leave its heap as it was, and a read from any offset gives that
// part of the log.
TEST_F(HidrawNodeTest, FeatureReportLogStaysOutOfMemory) {
  const int fd = Open(10);
  ASSERT_GE(fd, 0);
  Bytes report(256, 0x5A);
  report[0] = 0x01;
  ASSERT_EQ(SetFeature(fd, report), Outcome({256, 0}));
  constexpr int Reports = 10000;
  // Allocated in the heap and in blocks of their own (large ones).
  const auto allocated = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
  const std::size_t heapBefore = allocated();
  for (int i = 0; i < Reports; ++i) ASSERT_EQ(SetFeature(fd, report), Outcome({256, 0}));
  const std::size_t heapAfter = allocated();
  EXPECT_LT(heapAfter, heapBefore + (1u << 20)) << "grew by " << heapAfter - heapBefore;

  std::string line = "hidraw10 01";
  for (int i = 1; i < 256; ++i) line += " 5a";
  line += '\n';
  const int log = open((Bench().Root() + "/feature-reports.log").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(log, 0);
  std::string read(line.size() + 10, '\0');
  EXPECT_EQ(pread(log, read.data(), line.size(), static_cast<off_t>(5000 * line.size())),
            static_cast<ssize_t>(line.size()));
  EXPECT_EQ(read.substr(0, line.size()), line);
  const off_t end = static_cast<off_t>((Reports + 1) * line.size());
  EXPECT_EQ(pread(log, read.data(), read.size(), end - 4), 4);
  EXPECT_EQ(read.substr(0, 4), " 5a\n");
  EXPECT_EQ(pread(log, read.data(), read.size(), end), 0);
  close(log);
}

// A listing the kernel keeps is dropped with the device, even where no name
// in it was looked up.
TEST_F(HidrawNodeTest, RemovedDeviceLeavesListingsNeverLookedInto) {
  const std::vector<std::string> directories = {Bench().DevRoot(),
                                                Bench().SysfsRoot() + "/class/hidraw"};
  for (const auto& directory : directories)
    ASSERT_EQ(ListDirectory(directory),
              std::vector<std::string>({"hidraw10", "hidraw2", "hidraw3", "hidraw4"}));
  Bench().RemoveDevice(10);
  for (const auto& directory : directories)
    EXPECT_EQ(ListDirectory(directory), std::vector<std::string>({"hidraw2", "hidraw3", "hidraw4"}))
        << directory;
}

TEST_F(HidrawNodeTest, DeniedNodeRefusesToOpen) {
  errno = 0;
  EXPECT_LT(Open(4), 0);
  EXPECT_EQ(errno, EACCES);
  EXPECT_GE(Open(3), 0) << "the refusal belongs to one device only";
}

TEST_F(HidrawNodeTest, RemovedDeviceVanishesAndItsOpenHandleGetsEnodev) {
  const int fd = Open(10);
  ASSERT_GE(fd, 0);
  // Every path is walked once first, so that a name the kernel kept would
  // outlive the device.
  const std::string paths[] = {Bench().DevRoot() + "/hidraw10",
                               Bench().SysfsRoot() + "/class/hidraw/hidraw10/device/uevent",
                               Bench().SysfsRoot() + "/devices/bench/usb10"};
  for (const auto& path : paths) ASSERT_EQ(access(path.c_str(), F_OK), 0) << path;
  const auto all = std::vector<std::string>({"hidraw10", "hidraw2", "hidraw3", "hidraw4"});
  ASSERT_EQ(ListDirectory(Bench().DevRoot()), all);
  ASSERT_EQ(ListDirectory(Bench().SysfsRoot() + "/class/hidraw"), all);
  Bench().RemoveDevice(10);
  for (const auto& path : paths) EXPECT_NE(access(path.c_str(), F_OK), 0) << path;

  EXPECT_EQ(ListDirectory(Bench().DevRoot()),
            std::vector<std::string>({"hidraw2", "hidraw3", "hidraw4"}));
  EXPECT_EQ(ListDirectory(Bench().SysfsRoot() + "/class/hidraw"),
            std::vector<std::string>({"hidraw2", "hidraw3", "hidraw4"}));
  EXPECT_LT(Open(10), 0);

  int size = 0;
  EXPECT_EQ(Ioctl(fd, HIDIOCGRDESCSIZE, &size), Failed(ENODEV));
  Bytes report = {0x01, 0x02};
  EXPECT_EQ(SetFeature(fd, report), Failed(ENODEV));
  EXPECT_TRUE(Bench().FeatureReports().empty());

  const int other = Open(2);
  ASSERT_GE(other, 0);
  EXPECT_EQ(Ioctl(other, HIDIOCGRDESCSIZE, &size), Outcome({0, 0}));
  EXPECT_THROW(Bench().RemoveDevice(99), std::invalid_argument);
}

TEST_F(HidrawNodeTest, StopsWhileAHandleIsStillOpen) {
  const int fd = Open(10);
  ASSERT_GE(fd, 0);
  const std::string root = Bench().Root();

  // Stop on a thread of its own, so a hang shows as a failure, not a stuck run.
  auto stopped = std::async(std::launch::async, [this] { Bench().Stop(); });
  if (stopped.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "Stop() hung with a handle open";
    std::fflush(stdout);
    std::_Exit(1);
  }
  stopped.get();

  int size = 0;
  EXPECT_EQ(Ioctl(fd, HIDIOCGRDESCSIZE, &size), Failed(ENOTCONN));
  const auto mounts = ReadWholeFile("/proc/self/mounts");
  ASSERT_TRUE(mounts.has_value());
  EXPECT_EQ(mounts->find(" " + root + " "), std::string::npos) << "still mounted";
  Bench().Stop();  // a second Stop does nothing
}

}  // namespace
