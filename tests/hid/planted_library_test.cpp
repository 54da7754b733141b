// "hid.dll" asked for from the system directory only: on Linux the program's
// RUNPATH names that folder, so a libhid.so planted in the current directory
// is never bound. This program carries the installed programs' RUNPATH; the
// planted library is the stand-in, whose HID GUID is not the real one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "hid/hid_library.h"

namespace {

TEST(PlantedHidLibraryTest, OneInTheCurrentDirectoryIsNotBound) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/hidbench-planted-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  fs::copy_file(PLANTED_HID_LIBRARY, folder / "libhid.so");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  const HidBindResult result = BindHidLibrary();
  GUID guid{};
  if (HidLibrary.HidD_GetHidGuid != nullptr) HidLibrary.HidD_GetHidGuid(&guid);
  UnbindHidLibrary();
  fs::current_path(previous);
  fs::remove_all(folder);

  EXPECT_TRUE(result.SearchEnabled);
  EXPECT_EQ(guid.Data1, 0x4D1E55B2u) << "not the HID class library from the program's folder";
}

}  // namespace
