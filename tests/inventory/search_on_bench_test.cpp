// The search through the real platform and libhid.so, over virtual devices.
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"
#include "tests/inventory/recording_view.h"
#include "tests/support/virtual_bench_test.h"
#include "tools/virtual_bench/identical_keyboards.h"

namespace {

// Skipping names that begin with a dot drops the entries for the directory itself and its parent.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the directory's own
}

class SearchOnBenchTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    DeviceHandles.fill(nullptr);
    CurrentDevice = 0;
  }

  void TearDown() override {
    // The slots still own the last search's handles, and both null and INVALID_HANDLE_VALUE mark
    // one with nothing to close.
    for (HANDLE& handle : DeviceHandles)
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    DeviceHandles.fill(nullptr);
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }

  std::vector<std::string> journal;
  RecordingView view{journal};
};

TEST_F(SearchOnBenchTest, RepeatedSearchesKeepOnlyTheSlotHandlesOpen) {
  if (!StartBench(vbench::IdenticalUsbKeyboards(MaxDeviceSlots))) return;
  ASSERT_TRUE(BindHidLibrary().SearchEnabled);
  ASSERT_NE(HidLibrary.HidD_FreePreparsedData, nullptr);
  // Taken after the bench and the library are up, so their descriptors are in both counts.
  const int before = OpenDescriptors();

  for (int search = 0; search < 1000; ++search) {
    journal.clear();
    // Every search after the first finds full slots and has to close the old handles, or the final
    // count would grow.
    SearchDevices(view);
    ASSERT_THAT(view.boxes, testing::IsEmpty()) << "search " << search;
  }

  EXPECT_EQ(OpenDescriptors(), before + MaxDeviceSlots);
  for (int slot = 0; slot < MaxDeviceSlots; ++slot) {
    // Column 0 holds the labels, so slot 0 is column 1. Cells are decimal: 0xC520 for slot 0 reads
    // "50464".
    EXPECT_EQ(view.table.Cell(slot + 1, 2), "1133");
    EXPECT_EQ(view.table.Cell(slot + 1, 3), std::to_string(0xC520 + slot));
  }
}

}  // namespace
