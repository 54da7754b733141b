// The device-setup services walking a virtual bench's hidraw class, through
// the real file system calls.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/device_setup/hid_interface_guid.h"
#include "platform/win32/win32.h"
#include "tests/support/virtual_bench_test.h"

namespace {

// Nodes 2 and 10 tell number order from name order; the descriptors do not
// matter here.
constexpr const char* Devices = R"([
  {"node": 10, "bus": "usb", "vendor_id": "0x1234", "product_id": "0x0001",
   "report_descriptor": "06 00 FF 09 01 A1 01 C0"},
  {"node": 2, "bus": "bluetooth", "vendor_id": "0x1234", "product_id": "0x0002",
   "report_descriptor": "06 00 FF 09 01 A1 01 C0"},
  {"node": 3, "bus": "i2c", "vendor_id": "0x1234", "product_id": "0x0003",
   "report_descriptor": "06 00 FF 09 01 A1 01 C0"}
])";

// Both bits are needed. RejectsWhatItDoesNotServe passes DIGCF_PRESENT alone and expects
// ERROR_INVALID_PARAMETER.
constexpr DWORD Flags = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;
// Where the path's text begins. Sizes are counted from here and not from sizeof, which already
// takes in DevicePath and any padding.
constexpr std::size_t PathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

// Each test gets its own snapshot in set_, taken once the bench is up and destroyed before the
// bench is torn down.
class DeviceSetupTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    if (!StartBench(Devices)) return;
    set_ = SetupDiGetClassDevsA(&HidInterfaceClassGuid, nullptr, nullptr, Flags);
    ASSERT_NE(set_, INVALID_HANDLE_VALUE) << GetLastError();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp stopped early, so set_ may still hold its initial
    // value.
    if (set_ != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set_));
    }
    VirtualBenchTest::TearDown();
  }

  // Failure is reported with EXPECT, since ASSERT cannot be used in a function that returns a
  // value. The caller then gets a record that is zero but for cbSize.
  SP_DEVICE_INTERFACE_DATA Interface(DWORD index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set_, nullptr, &HidInterfaceClassGuid, index, &data))
        << index;
    return data;
  }

  // The detail call as a search makes it: size first, then into a buffer of
  // exactly that size.
  std::string DevicePath(DWORD index) {
    SP_DEVICE_INTERFACE_DATA data = Interface(index);
    DWORD required = 0;
    // The result is ignored on purpose: with no buffer the call fails with
    // ERROR_INSUFFICIENT_BUFFER, and only the size it leaves in required matters.
    SetupDiGetDeviceInterfaceDetailA(set_, &data, nullptr, 0, &required, nullptr);
    std::vector<std::byte> buffer(required);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
    // cbSize is the fixed size of the structure. The buffer's real length goes separately, as
    // required.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    // A failure comes back as text, so that a test can compare either a path or an error code with
    // a single EXPECT_EQ.
    if (!SetupDiGetDeviceInterfaceDetailA(set_, &data, detail, required, nullptr, nullptr))
      return "error " + std::to_string(GetLastError());
    return detail->DevicePath;
  }

  HDEVINFO set_ = INVALID_HANDLE_VALUE;
};

// The bench lists 10, 2, 3, and sorting by name would also put hidraw10 first. Only sorting by
// number gives 2, 3, 10.
TEST_F(DeviceSetupTest, EnumeratesNodesInNumberOrderWithTheirPaths) {
  const std::string dev = Bench().DevRoot();
  EXPECT_EQ(DevicePath(0), dev + "/hidraw2");
  EXPECT_EQ(DevicePath(1), dev + "/hidraw3");
  EXPECT_EQ(DevicePath(2), dev + "/hidraw10");

  SP_DEVICE_INTERFACE_DATA data = Interface(1);
  EXPECT_TRUE(SameGuid(data.InterfaceClassGuid, HidInterfaceClassGuid));
  // The record carries its position in the set, 1, and not its node number, 3.
  EXPECT_EQ(data.Reserved, 1u);

  SP_DEVICE_INTERFACE_DATA past{};
  past.cbSize = sizeof past;
  // Three nodes take indexes 0 to 2, so 3 is the first past the end. The error code lets a caller
  // tell the end of the list from a real failure.
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set_, nullptr, &HidInterfaceClassGuid, 3, &past));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
}

TEST_F(DeviceSetupTest, DetailCallsReportSizesAndBadRecords) {
  SP_DEVICE_INTERFACE_DATA data = Interface(2);
  const std::string path = Bench().DevRoot() + "/hidraw10";
  // The 1 is for the terminating null. With a 10-character root, "/hidraw10" makes the path 19
  // long, so the size is PathOffset + 20.
  const DWORD expected = static_cast<DWORD>(PathOffset + path.size() + 1);

  DWORD required = 0;
  SP_DEVINFO_DATA info{};
  info.cbSize = sizeof info;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set_, &data, nullptr, 0, &required, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(required, expected);

  std::vector<std::byte> buffer(expected);
  auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
  const struct {
    DWORD cbSize;
    DWORD size;
    DWORD error;  // 0: success
  } cases[] = {
      {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), expected - 1, ERROR_INSUFFICIENT_BUFFER},
      {5, expected, ERROR_INVALID_USER_BUFFER},  // the 32-bit layout's size
      {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), expected, 0},
  };
  // The row that succeeds comes last, and the path check after the loop reads the buffer it
  // filled.
  for (const auto& c : cases) {
    detail->cbSize = c.cbSize;
    // The success row expects 0 afterwards, so the error left by the row before must be cleared
    // first.
    SetLastError(0);
    EXPECT_EQ(SetupDiGetDeviceInterfaceDetailA(set_, &data, detail, c.size, nullptr, &info),
              c.error == 0 ? TRUE : FALSE)
        << c.cbSize << " " << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.cbSize << " " << c.size;
  }
  EXPECT_EQ(detail->DevicePath, path);
  EXPECT_TRUE(SameGuid(info.ClassGuid, HidSetupClassGuid));
  // DevInst is the node number, 10, although the record was asked for by index 2.
  EXPECT_EQ(info.DevInst, 10u);
}

TEST_F(DeviceSetupTest, NodeThatVanishedAfterTheSnapshotIsNotConnected) {
  // Asked once while it is there, so that nothing kept from then hides that
  // it went.
  EXPECT_EQ(DevicePath(1), Bench().DevRoot() + "/hidraw3");
  Bench().RemoveDevice(3);
  // The old snapshot keeps its slots: index 1 still stands for the removed node and index 2 for
  // hidraw10, with nothing moved up.
  EXPECT_EQ(DevicePath(1), "error " + std::to_string(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(DevicePath(2), Bench().DevRoot() + "/hidraw10");

  // A new snapshot no longer lists it.
  HDEVINFO fresh = SetupDiGetClassDevsA(&HidInterfaceClassGuid, nullptr, nullptr, Flags);
  ASSERT_NE(fresh, INVALID_HANDLE_VALUE);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  // Only hidraw2 and hidraw10 remain, so index 1 is now the last and 2 is past the end.
  EXPECT_TRUE(SetupDiEnumDeviceInterfaces(fresh, nullptr, &HidInterfaceClassGuid, 1, &data));
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(fresh, nullptr, &HidInterfaceClassGuid, 2, &data));
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(fresh));
}

TEST_F(DeviceSetupTest, RejectsWhatItDoesNotServe) {
  constexpr GUID OtherClass = {0x12345678, 0, 0, {}};
  const struct {
    const GUID* guid;
    // Each row has one thing wrong: a foreign class, no class at all, or no DIGCF_DEVICEINTERFACE.
    DWORD flags;
  } sets[] = {{&OtherClass, Flags}, {nullptr, Flags}, {&HidInterfaceClassGuid, DIGCF_PRESENT}};
  for (const auto& s : sets) {
    SetLastError(0);
    EXPECT_EQ(SetupDiGetClassDevsA(s.guid, nullptr, nullptr, s.flags), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }

  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = 28;  // the 32-bit layout's size
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set_, nullptr, &HidInterfaceClassGuid, 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));

  // Its address is a valid pointer that never named a set, so being non-null is not enough to be
  // accepted.
  char notASet = 0;
  HDEVINFO destroyed = SetupDiGetClassDevsA(&HidInterfaceClassGuid, nullptr, nullptr, Flags);
  ASSERT_TRUE(SetupDiDestroyDeviceInfoList(destroyed));
  // A set made since, perhaps where the destroyed one was: the old handle
  // still names nothing.
  HDEVINFO later = SetupDiGetClassDevsA(&HidInterfaceClassGuid, nullptr, nullptr, Flags);
  ASSERT_NE(later, INVALID_HANDLE_VALUE);
  for (const HDEVINFO bad : {HDEVINFO{}, INVALID_HANDLE_VALUE, HDEVINFO{&notASet}, destroyed}) {
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The size is made right again, after the 28 above, so that the handle is the only thing
    // wrong.
    data.cbSize = sizeof data;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(bad, nullptr, &HidInterfaceClassGuid, 0, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  // This must still succeed, which shows that destroying through the stale handle did not take the
  // later set with it.
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(later));
}

// Uses no fixture, because SetUp there needs a class directory that can be listed. The system's
// own ENOENT is expected to come through GetLastError unchanged.
TEST(DeviceSetupWithoutHidrawTest, MissingClassDirectoryFailsWithTheReason) {
  setenv("HIDBENCH_SYSFS", "/nonexistent-sysfs", 1);
  SetLastError(0);
  EXPECT_EQ(SetupDiGetClassDevsA(&HidInterfaceClassGuid, nullptr, nullptr, Flags),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
  // The environment belongs to the whole process, so the false path must not stay for tests that
  // run later.
  unsetenv("HIDBENCH_SYSFS");
}

}  // namespace
