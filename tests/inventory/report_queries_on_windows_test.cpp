// The report reads and writes of the device-query layer through Windows' own
// services, on a message-mode named pipe that stands for a device handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/device_queries.h"
#include "tests/support/message_pipe.h"

namespace {

const std::vector<std::uint8_t> Report = {0x00, 0x2A, 0x07};

TEST(ReportQueriesOnWindowsTest, ReadGivesTheNextReportOrTimesOut) {
  const HidLibraryBinding noLibrary;
  const DeviceQueries queries(HidServices, noLibrary);
  for (const DWORD timeoutMs : {DWORD{0}, DWORD{20}}) {
    MessagePipe pair;
    const auto timedOut = queries.ReadInputReport(pair.handle(), 8, timeoutMs);
    EXPECT_FALSE(timedOut.value) << timeoutMs;
    EXPECT_EQ(timedOut.failure.code, static_cast<DWORD>(WAIT_TIMEOUT)) << timeoutMs;
    // The cancelled read took nothing: the next report is the next read's.
    pair.DeviceSends(Report);
    EXPECT_EQ(queries.ReadInputReport(pair.handle(), 8, timeoutMs).value, Report) << timeoutMs;
  }
}

TEST(ReportQueriesOnWindowsTest, WriteGivesOneReport) {
  const HidLibraryBinding noLibrary;
  const DeviceQueries queries(HidServices, noLibrary);
  MessagePipe pair;
  EXPECT_TRUE(queries.WriteOutputReport(pair.handle(), Report, 1000).value);
  EXPECT_EQ(pair.DeviceReceived(), Report);
}

}  // namespace
