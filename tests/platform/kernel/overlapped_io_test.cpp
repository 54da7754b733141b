// ReadFile, WriteFile, GetOverlappedResultEx and CancelIo over real
// descriptors: one end of a SOCK_SEQPACKET socket pair is the handle, which
// keeps report boundaries as a hidraw node does, and the other end is the
// device, which sends a report, stays silent or goes away when a case says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"

namespace {

// Shorter than the 8-byte read buffers below, so a count of 3 must come from the report and not
// from the buffer size.
const std::vector<BYTE> Report = {0x01, 0x0A, 0xFF};

// The state of the far end before ReadFile is called.
enum class Device { Sends, Silent, Gone };
// What happens once a read is pending; rows whose read ends at once use Nothing.
enum class Then { Nothing, Sends, Goes, CancelIo, CloseHandle };

// A socket pair: handle() is the program's end, overlapped or not.
class DevicePair {
 public:
  // O_NONBLOCK on the program's end is what makes a handle overlapped here, the same mark
  // CreateFileA leaves for FILE_FLAG_OVERLAPPED. The two ends are separate open files, so the
  // device's end stays blocking.
  explicit DevicePair(bool overlapped) {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_), 0);
    if (overlapped) fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
  }
  // An end already closed by the test is -1 and is skipped, so no descriptor is closed twice.
  ~DevicePair() {
    if (fds_[0] >= 0) CloseHandle(handle());
    CloseDevice();
  }
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fds_[0])); }
  void Send(const std::vector<BYTE>& report) const {
    EXPECT_EQ(send(fds_[1], report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
  }
  // Takes one report without waiting. MSG_DONTWAIT makes an empty socket give an empty vector, so
  // a write that sent nothing fails the comparison instead of hanging the test.
  std::vector<BYTE> Received() const {
    std::vector<BYTE> report(64);
    const ssize_t count = recv(fds_[1], report.data(), report.size(), MSG_DONTWAIT);
    report.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return report;
  }
  void CloseDevice() {
    if (fds_[1] >= 0) close(fds_[1]);
    // Lets the destructor call this again after a test has closed the device itself.
    fds_[1] = -1;
  }
  // Afterwards handle() is INVALID_HANDLE_VALUE, so a test that still needs the old value must
  // copy it first.
  void CloseHandleNow() {
    EXPECT_TRUE(CloseHandle(handle()));
    fds_[0] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// An event's HANDLE is a descriptor too, one that polls as readable while the event is set. The
// timeout of 0 makes this a mere look: it neither waits nor changes the event.
bool EventIsSet(HANDLE event) {
  pollfd watched{static_cast<int>(reinterpret_cast<std::intptr_t>(event)), POLLIN, 0};
  return poll(&watched, 1, 0) == 1;
}

class OverlappedIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Manual reset and set from the start, so an event found clear after ReadFile was cleared by
    // ReadFile.
    event_ = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event_, nullptr);
    overlapped_.hEvent = event_;
  }
  void TearDown() override { EXPECT_TRUE(CloseHandle(event_)); }

  HANDLE event_ = nullptr;
  // One OVERLAPPED serves all rows of a test. A request still pending on it would make the next
  // ReadFile fail, so a row must see its request finished before the next one starts.
  OVERLAPPED overlapped_{};
};

// Each row first checks what ReadFile returns, then, if the read is pending, makes something
// happen and checks the wait. For "the device goes meanwhile", ReadFile fails with
// ERROR_IO_PENDING and the event is clear; once the far end closes, the wait fails with
// ERROR_DEVICE_NOT_CONNECTED, the count is 0 and the event is set.
TEST_F(OverlappedIoTest, ReadCompletesAtOnceOrLaterAsTheDeviceDoes) {
  const struct {
    const char* name;
    Device device;
    Then then;
    DWORD startError;  // 0: ReadFile returns TRUE
    DWORD endError;    // of the wait that follows a pending read; 0: TRUE
  } cases[] = {
      {"a report is there", Device::Sends, Then::Nothing, 0, 0},
      {"the device has gone", Device::Gone, Then::Nothing, ERROR_DEVICE_NOT_CONNECTED, 0},
      {"a report comes later", Device::Silent, Then::Sends, ERROR_IO_PENDING, 0},
      {"the device goes meanwhile", Device::Silent, Then::Goes, ERROR_IO_PENDING,
       ERROR_DEVICE_NOT_CONNECTED},
      {"CancelIo", Device::Silent, Then::CancelIo, ERROR_IO_PENDING, ERROR_OPERATION_ABORTED},
      {"CloseHandle", Device::Silent, Then::CloseHandle, ERROR_IO_PENDING, ERROR_OPERATION_ABORTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DevicePair pair(true);
    if (c.device == Device::Sends) pair.Send(Report);
    if (c.device == Device::Gone) pair.CloseDevice();
    std::vector<BYTE> buffer(8, 0xEE);
    // A value no result has, so a count that was never written shows up.
    DWORD count = 99;
    SetLastError(0);
    const BOOL started = ReadFile(pair.handle(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                  &count, &overlapped_);
    EXPECT_EQ(started, c.startError == 0);
    if (c.startError == 0) {
      EXPECT_EQ(count, Report.size());
      EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 3), Report);
      // The byte count is also kept in the OVERLAPPED, as on Windows.
      EXPECT_EQ(overlapped_.InternalHigh, Report.size());
    } else {
      EXPECT_EQ(GetLastError(), c.startError);
    }
    // The event is clear only while the request is pending.
    EXPECT_EQ(EventIsSet(event_), c.startError != ERROR_IO_PENDING);
    // A request that ended at once, well or badly, leaves nothing to wait for.
    if (c.startError != ERROR_IO_PENDING) continue;

    if (c.then == Then::Sends) pair.Send(Report);
    if (c.then == Then::Goes) pair.CloseDevice();
    if (c.then == Then::CancelIo) {
      EXPECT_TRUE(CancelIo(pair.handle()));
    }
    // Copied first, because CloseHandleNow turns pair.handle() into -1. The wait below then gets
    // the old number of a closed handle and must still report the aborted request.
    const HANDLE handle = pair.handle();
    if (c.then == Then::CloseHandle) pair.CloseHandleNow();
    count = 99;
    SetLastError(0);
    // INFINITE is fine here because the event that ends the request has already happened; a lost
    // completion would show as a hang.
    EXPECT_EQ(GetOverlappedResultEx(handle, &overlapped_, &count, INFINITE, FALSE),
              c.endError == 0);
    EXPECT_EQ(GetLastError(), c.endError);
    // On failure the 99 must be overwritten with 0, on success with 3.
    EXPECT_EQ(count, c.endError == 0 ? Report.size() : 0u);
    EXPECT_TRUE(EventIsSet(event_));
  }
}

TEST_F(OverlappedIoTest, AWaitThatEndsFirstLeavesTheRequestPending) {
  DevicePair pair(true);
  std::vector<BYTE> buffer(8);
  DWORD count = 0;
  ASSERT_FALSE(ReadFile(pair.handle(), buffer.data(), 8, &count, &overlapped_));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  // A timeout of 0 only asks and gives ERROR_IO_INCOMPLETE; a real wait that runs out gives
  // WAIT_TIMEOUT. Neither ends the request, as the successful result further down shows.
  for (const auto& [milliseconds, error] :
       {std::pair<DWORD, DWORD>{0, ERROR_IO_INCOMPLETE}, {20, WAIT_TIMEOUT}}) {
    SetLastError(0);
    EXPECT_FALSE(GetOverlappedResultEx(pair.handle(), &overlapped_, &count, milliseconds, TRUE));
    EXPECT_EQ(GetLastError(), error) << milliseconds;
  }
  // The same OVERLAPPED cannot start another request meanwhile.
  EXPECT_FALSE(ReadFile(pair.handle(), buffer.data(), 8, &count, &overlapped_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  pair.Send(Report);
  // The report is in the socket before this call, so a timeout of 0 has to be enough.
  EXPECT_TRUE(GetOverlappedResultEx(pair.handle(), &overlapped_, &count, 0, FALSE));
  EXPECT_EQ(count, Report.size());
  // Asked again, the completed request gives the same answer.
  count = 0;
  // No second report was sent, so this answer must come from the stored result and not from
  // another read.
  EXPECT_TRUE(GetOverlappedResultEx(pair.handle(), &overlapped_, &count, 0, FALSE));
  EXPECT_EQ(count, Report.size());
}

TEST_F(OverlappedIoTest, AWaitOnAnotherThreadWakesForTheReportOrTheCancellation) {
  for (const bool cancel : {false, true}) {
    DevicePair pair(true);
    std::vector<BYTE> buffer(8);
    DWORD count = 0;
    ASSERT_FALSE(ReadFile(pair.handle(), buffer.data(), 8, &count, &overlapped_));
    BOOL waited = TRUE;
    DWORD error = 0;
    // The last error belongs to the thread, so it has to be fetched inside the waiter, right after
    // the wait.
    std::thread waiter([&] {
      waited = GetOverlappedResultEx(pair.handle(), &overlapped_, &count, INFINITE, FALSE);
      error = GetLastError();
    });
    if (cancel) {
      // This may run before or after the waiter has begun to wait, and the outcome must be the
      // same in both orders.
      EXPECT_TRUE(CancelIo(pair.handle()));  // this thread started the read
    } else {
      pair.Send(Report);
    }
    // The waiter writes waited, error and count, so they may be read only after the join.
    waiter.join();
    EXPECT_EQ(waited, !cancel);
    EXPECT_EQ(error, cancel ? static_cast<DWORD>(ERROR_OPERATION_ABORTED) : 0u);
  }
}

TEST_F(OverlappedIoTest, CancelIoLeavesOtherThreadsRequests) {
  DevicePair pair(true);
  std::vector<BYTE> buffer(8);
  DWORD count = 0;
  ASSERT_FALSE(ReadFile(pair.handle(), buffer.data(), 8, &count, &overlapped_));
  // CancelIo covers requests of the calling thread only. This thread has none, yet the call
  // succeeds, and the read started by the main thread is still incomplete below.
  std::thread([&] { EXPECT_TRUE(CancelIo(pair.handle())); }).join();
  EXPECT_FALSE(GetOverlappedResultEx(pair.handle(), &overlapped_, &count, 0, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));
}

TEST_F(OverlappedIoTest, WriteGivesOneReportOrSaysTheDeviceHasGone) {
  for (const bool overlapped : {true, false}) {
    DevicePair pair(overlapped);
    DWORD count = 0;
    // An overlapped handle needs an OVERLAPPED; a blocking one works without.
    LPOVERLAPPED request = overlapped ? &overlapped_ : nullptr;
    EXPECT_TRUE(WriteFile(pair.handle(), Report.data(), 3, &count, request));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(pair.Received(), Report);
    pair.CloseDevice();
    SetLastError(0);
    // Writing to a socket whose far end is closed raises SIGPIPE by default, which would end the
    // test program. The call has to come back with an error instead.
    EXPECT_FALSE(WriteFile(pair.handle(), Report.data(), 3, &count, request));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  }
}

TEST_F(OverlappedIoTest, AHandleOpenedWithoutTheFlagReadsBlocking) {
  DevicePair pair(false);
  // The read may start before or after the report is sent. In the first order it has to wait for
  // it, since a blocking handle has no pending state.
  std::thread device([&] { pair.Send(Report); });
  std::vector<BYTE> buffer(8);
  DWORD count = 0;
  EXPECT_TRUE(ReadFile(pair.handle(), buffer.data(), 8, &count, nullptr));
  device.join();
  EXPECT_EQ(count, Report.size());

  // CreateFileA keeps the flag with the open file.
  for (const DWORD flags : {DWORD{0}, DWORD{FILE_FLAG_OVERLAPPED}}) {
    const HANDLE file = CreateFileA("/dev/null", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(file));
    // The flag is visible as O_NONBLOCK on the descriptor, so ReadFile and WriteFile can tell the
    // two kinds of handle apart without a table.
    EXPECT_EQ((fcntl(fd, F_GETFL) & O_NONBLOCK) != 0, flags != 0);
    EXPECT_TRUE(CloseHandle(file));
  }
}

TEST_F(OverlappedIoTest, BadArgumentsAreRefused) {
  DevicePair overlapped(true), blocking(false);
  BYTE buffer[8];
  DWORD count = 0;
  // Both ReadFile and WriteFile must refuse every row with the same error. Without an OVERLAPPED
  // the count is the only place for the number of bytes, which is why a blocking call cannot leave
  // it out.
  const struct {
    const char* name;
    HANDLE handle;
    LPVOID buffer;
    LPDWORD count;
    LPOVERLAPPED overlapped;
    DWORD error;
  } cases[] = {
      {"no handle", INVALID_HANDLE_VALUE, buffer, &count, &overlapped_, ERROR_INVALID_HANDLE},
      {"a closed descriptor", reinterpret_cast<HANDLE>(999), buffer, &count, &overlapped_,
       ERROR_INVALID_HANDLE},
      {"overlapped without OVERLAPPED", overlapped.handle(), buffer, &count, nullptr,
       ERROR_INVALID_PARAMETER},
      {"blocking without a count", blocking.handle(), buffer, nullptr, nullptr,
       ERROR_INVALID_PARAMETER},
      {"no buffer", overlapped.handle(), nullptr, &count, &overlapped_, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(ReadFile(c.handle, c.buffer, 8, c.count, c.overlapped)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    // Cleared again, or WriteFile could pass on the error ReadFile left.
    SetLastError(0);
    EXPECT_FALSE(WriteFile(c.handle, c.buffer, 8, c.count, c.overlapped)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  SetLastError(0);
  EXPECT_FALSE(CancelIo(reinterpret_cast<HANDLE>(999)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(GetOverlappedResultEx(overlapped.handle(), nullptr, &count, 0, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(EventsTest, OnlyUnnamedManualResetEventsAreMade) {
  const HANDLE clear = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_FALSE(EventIsSet(clear));
  EXPECT_TRUE(CloseHandle(clear));
  EXPECT_FALSE(CloseHandle(clear));  // closed like any handle

  // Each row differs from a supported call in one argument: the first asks for an auto-reset
  // event, the second gives a name.
  for (const auto& [manualReset, name] :
       {std::pair<BOOL, LPCSTR>{FALSE, nullptr}, {TRUE, "hidbench"}}) {
    SetLastError(0);
    EXPECT_EQ(CreateEventA(nullptr, manualReset, FALSE, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

}  // namespace
