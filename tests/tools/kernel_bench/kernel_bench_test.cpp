/*
 * Prepares and clears up the surroundings of a kernel bench test. SetUp first makes sure that
 * /dev/uhid is usable and then binds the HID library, which the queries in a test body go through.
 * Handles from Open gather in handles_ until TearDown, whereas created devices belong to the test
 * and are destroyed when its body returns, before those handles are closed.
 */
#include "tests/tools/kernel_bench/kernel_bench_test.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

using test_descriptors::BootMouse;
using test_descriptors::FullSizeDescriptor;
using test_descriptors::KernelSelftestVendor;

std::string UhidDevicesJson() {
  return std::string(R"([
  {"bus": "usb", "vendor_id": "0x1209", "product_id": "0x0001", "version": "0x0002",
   "usb_parent": false, "product": "Prüfstand 𝄞", "feature_reports": "accept",
   "report_descriptor": ")") +
         KernelSelftestVendor + R"("},
  {"bus": "bluetooth", "vendor_id": "0x8087", "product_id": "0xFFFE", "product": "BT Pad",
   "feature_reports": "stall", "report_descriptor": ")" +
         BootMouse + R"("},
  {"bus": "i2c", "vendor_id": "0x04F3", "product_id": "0x2A3C", "product": "Full Size",
   "report_descriptor": ")" +
         FullSizeDescriptor() + R"("}
])";
}

void KernelBenchTest::SetUp() {
  if (access("/dev/uhid", R_OK | W_OK) != 0) {
    const char* why =
        "no writable /dev/uhid: these tests run inside the kernel bench "
        "(tools/kernel_bench/kernel-bench.sh)";
    const char* ci = std::getenv("CI");
    // Under CI a skip would pass unnoticed, so there the missing device is a failure.
    if (ci != nullptr && std::string(ci) == "true") GTEST_FAIL() << why;
    GTEST_SKIP() << why;
  }
  ASSERT_TRUE(BindHidLibrary().SearchEnabled) << "libhid.so not found on LD_LIBRARY_PATH";
}

void KernelBenchTest::TearDown() {
  for (const HANDLE handle : handles_) CloseHandle(handle);
  handles_.clear();
  UnbindHidLibrary();
}

std::vector<std::unique_ptr<kbench::UhidDevice>> KernelBenchTest::CreateDevices(
    const std::string& json) {
  std::vector<std::unique_ptr<kbench::UhidDevice>> devices;
  try {
    for (const auto& description : vbench::ParseDeviceDescriptions(json))
      devices.push_back(kbench::UhidDevice::Create(description));
  } catch (const std::exception& e) {
    // Not fatal, since this function returns a value: callers have to check the size. Clearing
    // also destroys the devices made before the one that failed.
    ADD_FAILURE() << e.what();
    devices.clear();
  }
  return devices;
}

HANDLE KernelBenchTest::Open(const std::string& nodeName) {
  const std::string path = "/dev/" + nodeName;
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path << ": " << GetLastError();
  if (handle != INVALID_HANDLE_VALUE) handles_.push_back(handle);
  return handle;
}

std::string KernelBenchTest::QemuNode(const char* hidName) {
  return kbench::HidrawNodeWithUeventLine(std::string("HID_NAME=") + hidName);
}

std::optional<std::u16string> KernelBenchTest::DeviceString(PHidD_GetProductString query,
                                                            HANDLE handle) {
  WCHAR buffer[1000] = {};
  // 500 bytes fill at most 250 of the 1000 units, so the zeros behind them end the string even if
  // the query writes no terminator.
  if (!query(handle, buffer, 500)) return std::nullopt;
  return std::u16string(buffer);
}
