// The wait for an overlapped request with a time limit: Windows' own
// GetOverlappedResultEx where the system has it, and the wait that stands in
// for it on Windows 7, which must answer alike.
#include "platform/windows/overlapped_result.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/message_pipe.h"

namespace {

TEST(OverlappedResultTest, BothWaitsAnswerAlike) {
  const std::vector<std::uint8_t> report = {0x00, 0x2A, 0x07};
  for (const auto wait : {&GetOverlappedResultWithin, &WaitForOverlappedResult}) {
    MessagePipe pipe;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::uint8_t buffer[8];
    ASSERT_FALSE(ReadFile(pipe.handle(), buffer, sizeof buffer, nullptr, &overlapped));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    DWORD count = 0;
    EXPECT_FALSE(wait(pipe.handle(), &overlapped, &count, 0, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));
    EXPECT_FALSE(wait(pipe.handle(), &overlapped, &count, 20, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WAIT_TIMEOUT));
    pipe.DeviceSends(report);
    EXPECT_TRUE(wait(pipe.handle(), &overlapped, &count, INFINITE, FALSE));
    EXPECT_EQ(count, report.size());
    CloseHandle(overlapped.hEvent);
  }
}

}  // namespace
