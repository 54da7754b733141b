// Devices that send scripted input reports and take output reports, and what
// a program that uses their hidraw nodes with plain system calls must see.
// The same checks run on the virtual bench and, through uhid, on the kernel
// bench: where the two disagree, the kernel is right.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace input_reports {

using Bytes = std::vector<std::uint8_t>;

// By position: 0 numbers its reports (IDs 1 and 2 in, 3 out) and stops long
// before its last one; 1 numbers none and sends nothing for ten minutes;
// 2 loops; 3 sends 70 at once, more than a reader's queue holds; 4 is removed
// in the test. Vendor-defined, so that no kernel driver opens them itself.
// The 70 reports of the flood: 00, 01, ... 45, all at once.
inline constexpr int FloodLength = 70;

inline std::string DevicesJson() {
  std::string flood;
  for (int i = 0; i < FloodLength; ++i) {
    char entry[48];
    std::snprintf(entry, sizeof entry, "%s{\"delayMs\": 0, \"bytes\": \"%02x\"}", i ? ", " : "", i);
    flood += entry;
  }
  return R"([
  {"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0010",
   "product": "Stream",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 85 01 95 03 09 01 81 02 85 02 95 02 09 02 81 02 85 03 95 02 09 03 91 02 C0",
   "inputReports": [{"delayMs": 0, "bytes": "01 0a 0b 0c"}, {"delayMs": 5, "bytes": "02 aa bb"},
                    {"delayMs": 5, "bytes": "01 1a 1b 1c"}, {"delayMs": 5, "bytes": "02 ca fe"},
                    {"delayMs": 5, "bytes": "01 2a 2b 2c"}, {"delayMs": 600000, "bytes": "02 ff ff"}]},
  {"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0011",
   "product": "Quiet",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 03 09 01 81 02 95 02 09 02 91 02 C0",
   "inputReports": [{"delayMs": 600000, "bytes": "11 22 33"}]},
  {"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0012",
   "product": "Loop",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 01 09 01 81 02 C0",
   "inputReports": [{"delayMs": 50, "bytes": "01"}, {"delayMs": 50, "bytes": "02"},
                    {"delayMs": 50, "bytes": "03"}],
   "loopInputReports": true},
  {"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0013",
   "product": "Flood",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 01 09 01 81 02 C0",
   "inputReports": [)" +
         flood + R"(]},
  {"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0014",
   "product": "Unplugged",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 01 09 01 81 02 C0",
   "inputReports": [{"delayMs": 0, "bytes": "01"}, {"delayMs": 600000, "bytes": "02"}]}
])";
}

enum Device { Stream = 0, Quiet = 1, Loop = 2, Flood = 3, Unplugged = 4 };

// A device of its own, 1209:0030, whose reports fall due a microsecond apart,
// round and round, as a 1 kHz recording replayed with --speed 1000 --loop:
// faster than anything can hand them out. Each carries a counter (0 to 999)
// in its first two bytes, little-endian, of eight.
inline std::string MicrosecondFloodJson() {
  std::string reports;
  for (int i = 0; i < 1000; ++i) {
    char entry[80];
    std::snprintf(entry, sizeof entry,
                  "%s{\"delayMs\": 0, \"delayUs\": 1, \"bytes\": \"%02x %02x 00 00 00 00 00 00\"}",
                  i ? ", " : "", i & 0xFF, i >> 8);
    reports += entry;
  }
  return R"([{"bus": "usb", "usb_parent": false, "vendor_id": "0x1209", "product_id": "0x0030",
   "product": "Microsecond flood",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 08 09 01 81 02 C0",
   "loopInputReports": true, "inputReports": [)" +
         reports + "]}]";
}

// What each bench provides for the checks below.
class InputReportBench {
 public:
  virtual ~InputReportBench() = default;
  virtual std::string Path(Device device) const = 0;
  virtual std::uint64_t InputReportsSent(Device device) const = 0;
  // What the device received through write() and HIDIOCSOUTPUT, in order.
  virtual std::vector<Bytes> OutputReports(Device device) const = 0;
  virtual void Remove(Device device) = 0;
  // How a device's refusal of a requested report reaches the program: a USB
  // device stalls (EPIPE); uhid reports any refusal as EIO.
  virtual int RefusalError() const = 0;
};

// A call's result or the errno it failed with, and what it gave back.
struct Outcome {
  long result;
  int error;
  Bytes bytes;
  bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& outcome, std::ostream* os) {
  *os << "{result " << outcome.result << ", " << std::strerror(outcome.error) << ",";
  for (std::uint8_t byte : outcome.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", byte);
    *os << hex;
  }
  *os << "}";
}

inline Outcome Got(Bytes bytes) {
  const long size = static_cast<long>(bytes.size());
  return {size, 0, std::move(bytes)};
}

inline Outcome Failed(int error) {
  return {-1, error, {}};
}

inline Outcome Read(int fd, std::size_t room = 64) {
  Bytes buffer(room);
  errno = 0;
  const ssize_t count = read(fd, buffer.data(), buffer.size());
  if (count < 0) return Failed(errno);
  buffer.resize(static_cast<std::size_t>(count));
  return Got(buffer);
}

inline Outcome Write(int fd, const Bytes& report) {
  errno = 0;
  const ssize_t count = write(fd, report.data(), report.size());
  return {count, count < 0 ? errno : 0, {}};
}

// HIDIOCGINPUT with `room` bytes, the first the report ID.
inline Outcome GetInput(int fd, std::uint8_t reportId, std::size_t room) {
  Bytes buffer(room, 0xEE);
  buffer[0] = reportId;
  errno = 0;
  const int result = ioctl(fd, HIDIOCGINPUT(room), buffer.data());
  if (result < 0) return Failed(errno);
  buffer.resize(static_cast<std::size_t>(result));
  return Got(buffer);
}

inline Outcome SetOutput(int fd, Bytes report) {
  errno = 0;
  const int result = ioctl(fd, HIDIOCSOUTPUT(report.size()), report.data());
  return {result, result < 0 ? errno : 0, {}};
}

// The events poll() gives at once, all four asked for.
inline short PollNow(int fd) {
  pollfd wait = {fd, POLLIN | POLLRDNORM | POLLOUT | POLLWRNORM, 0};
  return poll(&wait, 1, 0) < 0 ? -1 : wait.revents;
}

// Waits in poll() for something to read (the node is always writable).
inline short PollForInput(int fd) {
  pollfd wait = {fd, POLLIN | POLLRDNORM, 0};
  return poll(&wait, 1, -1) < 0 ? -1 : wait.revents;
}

// Waits (a minute at most) until `done` holds; false if it never did.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether thread `tid` of this process is inside read(), as the kernel shows it.
inline bool BlockedInRead(pid_t process, pid_t tid) {
  std::ifstream file("/proc/" + std::to_string(process) + "/task/" + std::to_string(tid) +
                     "/syscall");
  long number = -1;
  return static_cast<bool>(file >> number) && number == SYS_read;
}

class Node {
 public:
  Node(const std::string& path, int flags) : fd_(open(path.c_str(), flags | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path << ": " << std::strerror(errno);
  }
  ~Node() {
    if (fd_ >= 0) close(fd_);
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Every report in order, one per read, whatever its ID; a short read cuts a
// report and loses the rest of it; the device answers a request for an input
// report with the last one it sent with that ID; and a reopened device starts
// its sequence again.
inline void ExpectScriptedStream(InputReportBench& bench) {
  {
    const Node node(bench.Path(Stream), O_RDWR);
    ASSERT_GE(node.fd(), 0);
    EXPECT_EQ(Read(node.fd()), Got({0x01, 0x0a, 0x0b, 0x0c}));
    EXPECT_EQ(Read(node.fd(), 2), Got({0x02, 0xaa}));
    EXPECT_EQ(Read(node.fd()), Got({0x01, 0x1a, 0x1b, 0x1c}));
    EXPECT_EQ(Read(node.fd()), Got({0x02, 0xca, 0xfe}));
    EXPECT_EQ(Read(node.fd()), Got({0x01, 0x2a, 0x2b, 0x2c}));

    EXPECT_EQ(GetInput(node.fd(), 1, 64), Got({0x01, 0x2a, 0x2b, 0x2c}));
    EXPECT_EQ(GetInput(node.fd(), 2, 3), Got({0x02, 0xca, 0xfe}));
    EXPECT_EQ(GetInput(node.fd(), 1, 2), Got({0x01, 0x2a}));
    EXPECT_EQ(GetInput(node.fd(), 3, 64), Failed(bench.RefusalError())) << "an output report";
    EXPECT_EQ(GetInput(node.fd(), 1, 1), Failed(EINVAL)) << "no room after the ID";
  }
  const Node again(bench.Path(Stream), O_RDWR);
  EXPECT_EQ(Read(again.fd()), Got({0x01, 0x0a, 0x0b, 0x0c})) << "the sequence starts again";
}

// A device that has sent nothing yet: a non-blocking read finds nothing and
// poll shows the node writable only; a request for an input report gets the
// first of its sequence, ID 0 first as the device numbers none. Output reports
// are taken through write() and HIDIOCSOUTPUT alike, ID byte first.
inline void ExpectQuietDeviceAndOutputReports(InputReportBench& bench) {
  const Node node(bench.Path(Quiet), O_RDWR | O_NONBLOCK);
  ASSERT_GE(node.fd(), 0);
  EXPECT_EQ(Read(node.fd()), Failed(EAGAIN));
  EXPECT_EQ(PollNow(node.fd()), POLLOUT | POLLWRNORM);
  EXPECT_EQ(GetInput(node.fd(), 0, 8), Got({0x00, 0x11, 0x22, 0x33}));
  EXPECT_EQ(GetInput(node.fd(), 5, 8), Failed(bench.RefusalError()));

  EXPECT_EQ(Write(node.fd(), {0x00, 0x01, 0x02}), Outcome({3, 0, {}}));
  EXPECT_EQ(SetOutput(node.fd(), {0x00, 0x03, 0x04}), Outcome({3, 0, {}}));
  EXPECT_EQ(Write(node.fd(), {0x00}), Failed(EINVAL)) << "no room after the ID";
  EXPECT_EQ(Write(node.fd(), Bytes(4097, 0x00)), Failed(EINVAL)) << "more than uhid takes";
  EXPECT_EQ(bench.OutputReports(Quiet),
            std::vector<Bytes>({{0x00, 0x01, 0x02}, {0x00, 0x03, 0x04}}));
}

// poll() waits for a report and wakes with it; a looping device starts over.
inline void ExpectPollAndLoop(InputReportBench& bench) {
  const Node node(bench.Path(Loop), O_RDWR);
  ASSERT_GE(node.fd(), 0);
  EXPECT_EQ(PollForInput(node.fd()), POLLIN | POLLRDNORM);
  EXPECT_EQ(PollNow(node.fd()), POLLIN | POLLRDNORM | POLLOUT | POLLWRNORM);
  for (std::uint8_t expected : {1, 2, 3, 1, 2, 3, 1}) EXPECT_EQ(Read(node.fd()), Got({expected}));
}

// A reader's queue holds 63 reports (hidraw's ring of 64 keeps one slot
// free); the reports that find it full are dropped, the queued ones kept.
inline void ExpectFullQueueDropsNewReports(InputReportBench& bench) {
  const Node node(bench.Path(Flood), O_RDWR | O_NONBLOCK);
  ASSERT_GE(node.fd(), 0);
  ASSERT_TRUE(WaitUntil([&] { return bench.InputReportsSent(Flood) == FloodLength; }))
      << bench.InputReportsSent(Flood) << " sent";
  std::vector<Outcome> reports;
  for (Outcome report = Read(node.fd()); report.result > 0; report = Read(node.fd()))
    reports.push_back(report);
  std::vector<Outcome> expected;
  for (std::uint8_t i = 0; i < 63; ++i) expected.push_back(Got({i}));
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(Read(node.fd()), Failed(EAGAIN));
}

// Each report goes to the files open when it is sent. A device that goes: a
// waiting reader gets EIO; a reader with reports queued
// reads them first; poll shows error and hang-up; writes and ioctls fail with
// ENODEV.
inline void ExpectRemovedDeviceEndsReaders(InputReportBench& bench) {
  const Node queued(bench.Path(Unplugged), O_RDWR);
  ASSERT_GE(queued.fd(), 0);
  ASSERT_TRUE(WaitUntil([&] { return bench.InputReportsSent(Unplugged) == 1; }));
  // Opened after the first report: it has none, and the next is far off.
  const Node waiting(bench.Path(Unplugged), O_RDWR);
  ASSERT_GE(waiting.fd(), 0);

  std::promise<pid_t> reader;
  auto blockedRead = std::async(std::launch::async, [&] {
    reader.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
    return Read(waiting.fd());
  });
  const pid_t tid = reader.get_future().get();
  // Removed whatever happens, or the reader would wait for good.
  EXPECT_TRUE(WaitUntil([&] { return BlockedInRead(getpid(), tid); }));
  bench.Remove(Unplugged);
  EXPECT_EQ(blockedRead.get(), Failed(EIO));

  EXPECT_EQ(Read(queued.fd()), Got({0x01}));
  EXPECT_EQ(Read(queued.fd()), Failed(EIO));
  EXPECT_EQ(PollNow(queued.fd()), POLLOUT | POLLWRNORM | POLLERR | POLLHUP);
  EXPECT_EQ(Write(queued.fd(), {0x00, 0x01}), Failed(ENODEV));
  EXPECT_EQ(GetInput(queued.fd(), 0, 8), Failed(ENODEV));
}

}  // namespace input_reports
