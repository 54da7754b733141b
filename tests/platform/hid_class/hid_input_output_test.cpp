// Input and output reports over the virtual bench: HidD_GetInputReport and
// HidD_SetOutputReport bound from libhid.so by name, as a program binds them,
// and ReadFile on a node, which learns the node's input reports from its
// descriptor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "platform/win32/win32.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/virtual_bench_test.h"

namespace {

std::string Devices() {
  return std::string(R"([
  {"node": 1, "bus": "usb", "vendor_id": 1, "product_id": 1,
   "inputReports": [{"delayMs": 0, "bytes": "01 02 03"}], "report_descriptor": ")") +
         test_descriptors::BootMouse + R"("},
  {"node": 2, "bus": "usb", "vendor_id": 1, "product_id": 2,
   "inputReports": [{"delayMs": 0, "bytes": "01 05 06 07 08 09"}], "report_descriptor": ")" +
         test_descriptors::KernelSelftestVendor + R"("}
])";
}

class HidInputOutputTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    if (!StartBench(Devices())) return;
    ASSERT_TRUE(BindHidLibrary().SearchEnabled) << "libhid.so not found on LD_LIBRARY_PATH";
    getInput_ = EntryPointAs<PHidD_GetInputReport>(
        GetProcAddress(HidLibrary.Module, "HidD_GetInputReport"));
    setOutput_ = EntryPointAs<PHidD_SetOutputReport>(
        GetProcAddress(HidLibrary.Module, "HidD_SetOutputReport"));
    ASSERT_NE(getInput_, nullptr);
    ASSERT_NE(setOutput_, nullptr);
  }
  void TearDown() override {
    for (const HANDLE handle : handles_) CloseHandle(handle);
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }
  HANDLE Open(int node) {
    const std::string path = Bench().DevRoot() + "/hidraw" + std::to_string(node);
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    handles_.push_back(handle);
    return handle;
  }

  PHidD_GetInputReport getInput_ = nullptr;
  PHidD_SetOutputReport setOutput_ = nullptr;
  std::vector<HANDLE> handles_;
};

TEST_F(HidInputOutputTest, ReportCallsRefuseWhatTheIoctlCannotCarry) {
  const HANDLE device = Open(2);
  const struct {
    HANDLE handle;
    bool buffer;
    ULONG length;
    DWORD error;
  } failures[] = {
      {INVALID_HANDLE_VALUE, true, 4, EBADF},           // a failed open
      {reinterpret_cast<HANDLE>(999), true, 4, EBADF},  // no open descriptor
      {device, true, 0, EINVAL},                        // not even room for the ID
      {device, true, 1u << 14, EINVAL},                 // more than the ioctl can carry
      {device, false, 4, EINVAL},
  };
  std::vector<BYTE> report(1u << 14, 0x02);
  for (const auto call : {getInput_, setOutput_}) {
    for (const auto& f : failures) {
      SetLastError(0);
      EXPECT_FALSE(call(f.handle, f.buffer ? report.data() : nullptr, f.length)) << f.length;
      EXPECT_EQ(GetLastError(), f.error) << f.length;
    }
  }
}

// Windows refuses a read into less room than InputReportByteLength (the
// report ID byte counted, with or without IDs) before it takes a report.
TEST_F(HidInputOutputTest, ReadFileRefusesLessRoomThanTheLongestInputReport) {
  for (const auto& [node, length] : {std::pair<int, DWORD>{1, 4}, {2, 9}}) {
    std::vector<BYTE> buffer(length - 1);
    OVERLAPPED overlapped{};
    DWORD count = 0;
    SetLastError(0);
    EXPECT_FALSE(ReadFile(Open(node), buffer.data(), length - 1, &count, &overlapped)) << node;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER)) << node;
  }
}

// Reports as Windows gives them, however hidraw does: ID byte first (0 for
// a device whose input reports carry none, which hidraw leaves out) and
// InputReportByteLength long; both ways of getting one, and both of sending.
TEST_F(HidInputOutputTest, ReportsComeIdByteFirstAndAsLongAsTheLongest) {
  const struct {
    int node;
    std::vector<BYTE> read;  // the first report, as ReadFile gives it
  } cases[] = {
      {1, {0x00, 0x01, 0x02, 0x03}},
      {2, {0x01, 0x05, 0x06, 0x07, 0x08, 0x09, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    const HANDLE handle = Open(c.node);
    std::vector<BYTE> buffer(16, 0xEE);
    OVERLAPPED overlapped{};
    DWORD count = 0;
    if (!ReadFile(handle, buffer.data(), 16, nullptr, &overlapped)) {
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING)) << c.node;
    }
    ASSERT_TRUE(GetOverlappedResultEx(handle, &overlapped, &count, INFINITE, FALSE)) << c.node;
    buffer.resize(count);
    EXPECT_EQ(buffer, c.read) << c.node;

    // Asked for, the same report, ID byte first as the caller's buffer holds it.
    std::vector<BYTE> asked(c.read.size(), 0);
    asked[0] = c.read[0];
    ASSERT_TRUE(getInput_(handle, asked.data(), static_cast<ULONG>(asked.size()))) << c.node;
    EXPECT_EQ(asked, c.read) << c.node;

    std::vector<BYTE> output = {c.read[0], 0x11, 0x22};
    EXPECT_TRUE(setOutput_(handle, output.data(), 3)) << c.node;
    EXPECT_TRUE(WriteFile(handle, output.data(), 3, nullptr, &overlapped)) << c.node;
  }
  EXPECT_EQ(Bench().OutputReports().size(), 4u);

  // A read waiting when its device goes ends so.
  const HANDLE handle = handles_.front();
  std::vector<BYTE> buffer(4);
  OVERLAPPED overlapped{};
  DWORD count = 0;
  ASSERT_FALSE(ReadFile(handle, buffer.data(), 4, nullptr, &overlapped));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  Bench().RemoveDevice(1);
  EXPECT_FALSE(GetOverlappedResultEx(handle, &overlapped, &count, INFINITE, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

}  // namespace
