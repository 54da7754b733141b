// Binding on Windows: "hid.dll" is the system's own HID class library, found
// by the system's library search. A library of the system that has none of the
// eight names, and a name that no library has, give the other two outcomes.
#include <gtest/gtest.h>

#include "hid/hid_library.h"

namespace {

// GUID_DEVINTERFACE_HID, the interface class of every HID device.
constexpr GUID HidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

class HidLibraryTest : public testing::Test {
 protected:
  void TearDown() override { UnbindHidLibrary(); }
};

TEST_F(HidLibraryTest, SystemLibraryResolvesEveryEntryPoint) {
  const HidBindResult result = BindHidLibrary();
  EXPECT_EQ(result.StatusText, " hid dll loaded OK ");
  EXPECT_TRUE(result.SearchEnabled);
  ASSERT_NE(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.Module, GetModuleHandleA("hid.dll"));
  EXPECT_NE(HidLibrary.HidD_GetAttributes, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetNumInputBuffers, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetPreparsedData, nullptr);
  EXPECT_NE(HidLibrary.HidP_GetCaps, nullptr);
  EXPECT_NE(HidLibrary.HidD_SetFeature, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetManufacturerString, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetProductString, nullptr);
  EXPECT_NE(HidLibrary.HidD_FreePreparsedData, nullptr);

  ASSERT_NE(HidLibrary.HidD_GetHidGuid, nullptr);
  GUID guid{};
  HidLibrary.HidD_GetHidGuid(&guid);
  EXPECT_TRUE(IsEqualGUID(guid, HidInterfaceClass));
}

TEST_F(HidLibraryTest, LibraryWithoutTheNamesLoadsWithEveryEntryPointNull) {
  const HidBindResult result = BindHidLibrary("version.dll");
  EXPECT_EQ(result.StatusText, " hid dll loaded OK ");
  EXPECT_TRUE(result.SearchEnabled);
  EXPECT_NE(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetHidGuid, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetAttributes, nullptr);
  EXPECT_EQ(HidLibrary.HidP_GetCaps, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetProductString, nullptr);
}

TEST_F(HidLibraryTest, NoLoadableLibraryLeavesEverythingNull) {
  const HidBindResult result = BindHidLibrary("hidmissing.dll");
  EXPECT_EQ(result.StatusText, " hid.dll NOT loaded ");
  EXPECT_FALSE(result.SearchEnabled);
  EXPECT_EQ(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetHidGuid, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);

  UnbindHidLibrary();  // harmless without a module
  EXPECT_EQ(HidLibrary.Module, nullptr);
}

TEST_F(HidLibraryTest, UnbindReleasesTheLibraryAndForgetsTheEntryPoints) {
  ASSERT_TRUE(BindHidLibrary().SearchEnabled);
  UnbindHidLibrary();
  EXPECT_EQ(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);
  // Nothing else in the test program loads it.
  EXPECT_EQ(GetModuleHandleA("hid.dll"), nullptr);
}

}  // namespace
