// The report calls of the device-query layer through the real platform: reads
// and writes over one end of a SOCK_SEQPACKET socket pair (the other is the
// device, which keeps report boundaries as hidraw does), and the HID class
// library's calls on the virtual bench.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/device_queries.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/virtual_bench_test.h"

namespace {

// Shorter than the 8 bytes the reads below ask for, so an equal result shows that the value is cut
// to what arrived and not padded to the asked length.
const std::vector<std::uint8_t> Report = {0x00, 0x2A, 0x07};

// What the far end does before the call under test. Act has no branch for Silent, so that case
// leaves the pair untouched.
enum class Device { Sends, Silent, Gone };

// An overlapped handle on a socket pair's first end; the second is the device.
class DevicePair {
 public:
  DevicePair() {
    // Both ends are non-blocking, the flag the bench test below takes as the mark of an overlapped
    // handle. A failure is only recorded here, because ASSERT macros cannot return from a
    // constructor, and both descriptors then stay -1.
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_), 0);
  }
  ~DevicePair() {
    // The near end is closed through the platform as a handle and must not be closed again as a
    // descriptor.
    CloseHandle(handle());
    if (fds_[1] >= 0) close(fds_[1]);
  }
  // The handle value is the descriptor number itself, widened to pointer size before the cast. The
  // bench test reverses the same casts to get at the descriptor.
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fds_[0])); }
  void Act(Device device) {
    if (device == Device::Sends) send(fds_[1], Report.data(), Report.size(), 0);
    if (device == Device::Gone) {
      close(fds_[1]);
      // Keeps the destructor from closing the same number twice, when it may already belong to
      // another open file.
      fds_[1] = -1;
    }
  }
  std::vector<std::uint8_t> Received() const {
    std::vector<std::uint8_t> report(64);
    // One receive takes one packet, so two writes would not run together into one result.
    // MSG_DONTWAIT makes a missing report an empty vector, which fails the comparison instead of
    // hanging the test.
    const ssize_t count = recv(fds_[1], report.data(), report.size(), MSG_DONTWAIT);
    report.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return report;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(ReportQueriesTest, ReadGivesTheNextReportOrSaysWhyNot) {
  const HidLibraryBinding noLibrary;
  const DeviceQueries queries(HidServices, noLibrary);
  // The last case waits without limit, so it ends only if the read notices that the far end has
  // closed. The two silent cases must give the same error whether or not there was time to wait.
  const struct {
    const char* name;
    Device device;
    DWORD timeoutMs;
    DWORD error;  // 0: the report
  } cases[] = {
      {"a report is there", Device::Sends, 0, 0},
      {"nothing comes in time", Device::Silent, 20, WAIT_TIMEOUT},
      {"nothing there, no wait", Device::Silent, 0, WAIT_TIMEOUT},
      {"the device has gone", Device::Gone, INFINITE, ERROR_DEVICE_NOT_CONNECTED},
  };
  for (const auto& c : cases) {
    DevicePair pair;
    // Comes before the read, so that with a timeout of 0 the report is already queued.
    pair.Act(c.device);
    const auto read = queries.ReadInputReport(pair.handle(), 8, c.timeoutMs);
    if (c.error == 0) {
      EXPECT_EQ(read.value, Report) << c.name;
      continue;
    }
    EXPECT_FALSE(read.value) << c.name;
    EXPECT_EQ(read.failure.code, c.error) << c.name;
    EXPECT_EQ(read.failure.message, "the device sent no input report") << c.name;
    EXPECT_FALSE(read.failure.systemText.empty()) << c.name;
  }
}

TEST(ReportQueriesTest, WriteGivesOneReportOrSaysWhyNot) {
  const HidLibraryBinding noLibrary;
  const DeviceQueries queries(HidServices, noLibrary);
  DevicePair pair;
  EXPECT_TRUE(queries.WriteOutputReport(pair.handle(), Report, 100).value);
  EXPECT_EQ(pair.Received(), Report);
  // The near handle stays open, so the second write itself has to find out that the device has
  // gone.
  pair.Act(Device::Gone);
  const auto written = queries.WriteOutputReport(pair.handle(), Report, 100);
  EXPECT_FALSE(written.value);
  EXPECT_EQ(written.failure.code, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

// What a call needs and does not have fails it without a call through null.
TEST(ReportQueriesTest, MissingEntryPointsFailTheCallsThatNeedThem) {
  const HidLibraryBinding noLibrary;
  // A copy, so clearing entries leaves the shared HidServices table whole for other tests.
  HidServiceTable withoutReads = HidServices;
  withoutReads.ReadFile = nullptr;
  withoutReads.WriteFile = nullptr;
  const DeviceQueries queries(withoutReads, noLibrary);
  DevicePair pair;
  std::vector<std::uint8_t> report = Report;
  // The first three calls have their services but an empty library binding; the last two lack
  // ReadFile and WriteFile.
  const Failure failures[] = {
      queries.SerialNumber(pair.handle()).failure,
      queries.GetInputReport(pair.handle(), 0, 3).failure,
      queries.SetOutputReport(pair.handle(), report).failure,
      queries.ReadInputReport(pair.handle(), 3, 0).failure,
      queries.WriteOutputReport(pair.handle(), report, 0).failure,
  };
  for (const Failure& failure : failures) {
    EXPECT_FALSE(failure.message.empty());
    EXPECT_NE(failure.systemText.find("lacks"), std::string::npos) << failure.systemText;
  }
  // ReadFile is present this time, so the missing wait function alone must fail the read, even
  // with a timeout of 0.
  HidServiceTable withoutWaits = HidServices;
  withoutWaits.GetOverlappedResultEx = nullptr;
  EXPECT_FALSE(DeviceQueries(withoutWaits, noLibrary).ReadInputReport(pair.handle(), 3, 0).value);
}

class ReportQueriesOnBenchTest : public VirtualBenchTest {
 protected:
  // Undoes the set-up in reverse: the bench was started first and the library bound after it.
  void TearDown() override {
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }
};

TEST_F(ReportQueriesOnBenchTest, OpensOverlappedAndAsksTheLibrary) {
  if (!StartBench(std::string(R"([{"node": 1, "bus": "usb", "vendor_id": 1, "product_id": 1,
      "inputReports": [{"delayMs": 0, "bytes": "01 02 03"}], "report_descriptor": ")") +
                  test_descriptors::BootMouse + R"("}])"))
    return;
  ASSERT_TRUE(BindHidLibrary().SearchEnabled);
  const DeviceQueries queries(HidServices, HidLibrary);
  const auto opened = queries.OpenForReports(Bench().DevRoot() + "/hidraw1");
  ASSERT_TRUE(opened.value);
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(*opened.value));
  EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "opened overlapped";

  const auto serial = queries.SerialNumber(*opened.value);  // the bench names none
  EXPECT_FALSE(serial.value);
  EXPECT_EQ(serial.failure.code, static_cast<DWORD>(ENODATA));
  // The refusal comes with the query layer's own text, as no length below 1 can hold the ID byte.
  const auto noRoom = queries.GetInputReport(*opened.value, 0, 0);
  EXPECT_FALSE(noRoom.value);
  EXPECT_EQ(noRoom.failure.systemText, "a report holds at least its ID byte");
  // Less room than the longest input report (4 bytes): refused at once.
  const auto shortRead = queries.ReadInputReport(*opened.value, 3, INFINITE);
  // The scripted report has three bytes, and the ID byte put before them makes 4, so room for 3 is
  // one too few.
  EXPECT_EQ(shortRead.failure.code, static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  // The device's report, ID byte first, though it uses no report IDs.
  EXPECT_EQ(queries.ReadInputReport(*opened.value, 4, INFINITE).value,
            std::vector<std::uint8_t>({0x00, 0x01, 0x02, 0x03}));
  queries.Close(*opened.value);

  // The bench was given node 1 only, so this path does not exist.
  const auto missing = queries.OpenForReports(Bench().DevRoot() + "/hidraw9");
  EXPECT_FALSE(missing.value);
  EXPECT_EQ(missing.failure.code, static_cast<DWORD>(ENOENT));
}

}  // namespace
