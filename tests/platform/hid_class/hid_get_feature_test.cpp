// HidD_GetFeature, bound from libhid.so by its name as a program binds it,
// over the virtual bench: the report the device gives for an ID, or why not.
#include <gtest/gtest.h>

#include <vector>

#include "hid/hid_library.h"
#include "platform/win32/win32.h"
#include "tests/support/virtual_bench_test.h"

namespace {

constexpr const char* Devices = R"([
  {"node": 1, "bus": "usb", "vendor_id": 1, "product_id": 1, "feature_reports": "accept",
   "report_descriptor": "06 00 FF 09 01 A1 01 85 02 75 08 95 03 B1 02 C0"},
  {"node": 2, "bus": "usb", "vendor_id": 1, "product_id": 2, "feature_reports": "stall",
   "report_descriptor": "06 00 FF 09 01 A1 01 85 02 75 08 95 03 B1 02 C0"}
])";

class HidGetFeatureTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    if (!StartBench(Devices)) return;
    ASSERT_TRUE(BindHidLibrary().SearchEnabled) << "libhid.so not found on LD_LIBRARY_PATH";
    getFeature_ =
        EntryPointAs<PHidD_GetFeature>(GetProcAddress(HidLibrary.Module, "HidD_GetFeature"));
    ASSERT_NE(getFeature_, nullptr);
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
                    nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    handles_.push_back(handle);
    return handle;
  }

  PHidD_GetFeature getFeature_ = nullptr;
  std::vector<HANDLE> handles_;
};

TEST_F(HidGetFeatureTest, GivesBackTheReportForItsIdOrSaysWhyNot) {
  const HANDLE accepting = Open(1);
  std::vector<BYTE> sent = {0x02, 0x11, 0x22, 0x33};
  ASSERT_TRUE(HidLibrary.HidD_SetFeature(accepting, sent.data(), 4));

  std::vector<BYTE> got = {0x02, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_TRUE(getFeature_(accepting, got.data(), static_cast<ULONG>(got.size())));
  EXPECT_EQ(got, std::vector<BYTE>({0x02, 0x11, 0x22, 0x33, 0x00, 0x00}));
  got = {0x05, 0xEE, 0xEE};  // an ID never sent: the bench answers zeros
  EXPECT_TRUE(getFeature_(accepting, got.data(), 3));
  EXPECT_EQ(got, std::vector<BYTE>({0x05, 0x00, 0x00}));

  const struct {
    HANDLE handle;
    ULONG length;
    DWORD error;
  } failures[] = {
      {Open(2), 4, EPIPE},                        // the device stalls the request
      {INVALID_HANDLE_VALUE, 4, EBADF},           // a failed open
      {reinterpret_cast<HANDLE>(999), 4, EBADF},  // no open descriptor
      {accepting, 0, EINVAL},                     // not even room for the ID
      {accepting, 1u << 14, EINVAL},              // more than the ioctl can carry
  };
  std::vector<BYTE> buffer(1u << 14, 0x02);
  for (const auto& f : failures) {
    SetLastError(0);
    EXPECT_FALSE(getFeature_(f.handle, buffer.data(), f.length)) << f.length;
    EXPECT_EQ(GetLastError(), f.error) << f.length;
  }
  SetLastError(0);
  EXPECT_FALSE(getFeature_(accepting, nullptr, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
}

}  // namespace
