// CreateFileA and CloseHandle on ordinary files, where no virtual device is
// needed: the rules about descriptors and the last error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/win32/win32.h"

namespace {

// Opens an existing path for reading and writing with no flags, so the tests below differ only in
// the path and in what they do with the handle.
HANDLE OpenForReadAndWrite(const char* path) {
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// Counts the entries of /proc/self/fd, which Linux keeps as one per open descriptor. The directory
// iterator holds a descriptor of its own while it lists, so the result is one too high; comparing
// two counts cancels that out.
int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST(DeviceFilesTest, HandleIsTheDescriptorAndClosingReleasesIt) {
  const HANDLE handle = OpenForReadAndWrite("/dev/null");
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // The HANDLE is the descriptor number itself, widened to a pointer, so fcntl can ask the kernel
  // about it directly.
  const auto fd = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  // 0, 1 and 2 belong to the standard streams.
  EXPECT_GE(fd, 3);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);  // not inherited by programs we start
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(DeviceFilesTest, NeverHandsOutTheStandardStreams) {
  // With stdin closed, open() would return 0: a HANDLE that reads as "none".
  const int savedStdin = dup(STDIN_FILENO);
  ASSERT_GE(savedStdin, 0);
  close(STDIN_FILENO);
  const HANDLE handle = OpenForReadAndWrite("/dev/null");
  // Sampled before dup2 puts stdin back, because afterwards descriptor 0 is open in any case and
  // the check would say nothing.
  const int stdinAfter = fcntl(STDIN_FILENO, F_GETFD);
  // Stdin is restored before the first assertion on the handle: a failing ASSERT returns from the
  // test and would leave later tests without stdin.
  dup2(savedStdin, STDIN_FILENO);
  close(savedStdin);

  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_GE(reinterpret_cast<std::intptr_t>(handle), 3);
  EXPECT_EQ(stdinAfter, -1) << "the descriptor that landed on 0 must not stay open";
  EXPECT_TRUE(CloseHandle(handle));
}

TEST(DeviceFilesTest, FailuresGiveInvalidHandleAndTheReason) {
  const struct {
    const char* path;
    DWORD access;
    DWORD disposition;
    // The last error holds either an errno value, when the system refused the open, or a Win32
    // code, when the arguments were refused.
    DWORD error;
  } cases[] = {
      {"/nonexistent/hidraw0", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, ENOENT},
      {"/proc/self", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, EISDIR},
      {nullptr, GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
      {"/nonexistent/hidraw0", 0, OPEN_EXISTING, ENOENT},
      {"/dev/null", GENERIC_READ, 2 /* CREATE_ALWAYS */, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    // Cleared so that an error left by the previous row cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(CreateFileA(c.path, c.access, FILE_SHARE_READ, nullptr, c.disposition, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << (c.path ? c.path : "(null)");
    EXPECT_EQ(GetLastError(), c.error) << (c.path ? c.path : "(null)");
  }
}

// Desired access 0 opens for queries only, as on Windows: it needs no right
// to read or write the file, and gives none.
TEST(DeviceFilesTest, NoAccessOpensForQueriesOnly) {
  // mkstemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char path[] = "/tmp/hidbench-no-access-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "x", 1), 1);
  close(fd);
  // With mode 0 an ordinary user may neither read nor write the file, so the open succeeds only if
  // it asks for neither right.
  chmod(path, 0);
  const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
  char byte = 0;
  DWORD count = 0;
  SetLastError(0);
  EXPECT_FALSE(ReadFile(handle, &byte, 1, &count, nullptr));
  EXPECT_FALSE(WriteFile(handle, &byte, 1, &count, nullptr));
  EXPECT_TRUE(CloseHandle(handle));
  unlink(path);
}

TEST(DeviceFilesTest, ClosingWhatIsNoOpenHandleFails) {
  // The last value is stdout's number: closing it has to be refused, or the test program would
  // lose its output.
  for (const HANDLE handle : {HANDLE{}, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(1)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1) << "stdout must survive";

  const HANDLE handle = OpenForReadAndWrite("/dev/null");
  ASSERT_TRUE(CloseHandle(handle));
  // The number was a real handle a moment ago and nothing has reused it. The error is therefore
  // EBADF, not the ERROR_INVALID_HANDLE given for values that are never handles.
  EXPECT_FALSE(CloseHandle(handle));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EBADF));
}

TEST(DeviceFilesTest, OpeningAndClosingManyTimesLeavesNoDescriptorBehind) {
  const int before = OpenDescriptorCount();
  // A leak of one descriptor per round would show as a difference of 500.
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(CloseHandle(OpenForReadAndWrite("/dev/null")));
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(DeviceFilesTest, LastErrorBelongsToTheThread) {
  SetLastError(ENOENT);
  // Starts at 1 so that the 0 expected below must come from GetLastError in the new thread, whose
  // last error has not been set yet.
  DWORD seenByOtherThread = 1;
  std::thread([&] {
    seenByOtherThread = GetLastError();
    SetLastError(EACCES);
  }).join();
  EXPECT_EQ(seenByOtherThread, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

}  // namespace
