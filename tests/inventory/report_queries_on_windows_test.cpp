// The report reads and writes of the device-query layer through Windows' own
// services: the program's end of a message-mode named pipe, opened
// overlapped, stands for a device handle (it keeps report boundaries as a HID
// device does); the other end is the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/device_queries.h"

namespace {

const std::vector<std::uint8_t> Report = {0x00, 0x2A, 0x07};

class PipePair {
 public:
  PipePair() {
    static int made = 0;
    const std::string name = "\\\\.\\pipe\\hidbench-report-queries-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    program_ = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 4096,
                                4096, 0, nullptr);
    EXPECT_NE(program_, INVALID_HANDLE_VALUE);
    device_ = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    EXPECT_NE(device_, INVALID_HANDLE_VALUE);
  }
  ~PipePair() {
    CloseHandle(program_);
    CloseHandle(device_);
  }
  HANDLE handle() const { return program_; }
  void Send() const {
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(device_, Report.data(), static_cast<DWORD>(Report.size()), &written, nullptr));
  }
  std::vector<std::uint8_t> Received() const {
    std::vector<std::uint8_t> report(64);
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(device_, report.data(), 64, &count, nullptr));
    report.resize(count);
    return report;
  }

 private:
  HANDLE program_ = INVALID_HANDLE_VALUE;
  HANDLE device_ = INVALID_HANDLE_VALUE;
};

TEST(ReportQueriesOnWindowsTest, ReadGivesTheNextReportOrTimesOut) {
  const HidLibraryBinding noLibrary;
  const DeviceQueries queries(HidServices, noLibrary);
  for (const DWORD timeoutMs : {DWORD{0}, DWORD{20}}) {
    PipePair pair;
    const auto timedOut = queries.ReadInputReport(pair.handle(), 8, timeoutMs);
    EXPECT_FALSE(timedOut.value) << timeoutMs;
    EXPECT_EQ(timedOut.failure.code, static_cast<DWORD>(WAIT_TIMEOUT)) << timeoutMs;
    // The cancelled read took nothing: the next report is the next read's.
    pair.Send();
    EXPECT_EQ(queries.ReadInputReport(pair.handle(), 8, timeoutMs).value, Report) << timeoutMs;
  }
}

TEST(ReportQueriesOnWindowsTest, WriteGivesOneReport) {
  const HidLibraryBinding noLibrary;
  const DeviceQueries queries(HidServices, noLibrary);
  PipePair pair;
  EXPECT_TRUE(queries.WriteOutputReport(pair.handle(), Report, 1000).value);
  EXPECT_EQ(pair.Received(), Report);
}

}  // namespace
