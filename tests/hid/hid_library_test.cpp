// Binding through the real dynamic loader, against stand-in libraries that
// CMake builds beside this test: "hid.dll" finds the complete one as
// libhid.so, "hidpartial.dll" one that lacks two names, and "hidmissing.dll"
// nothing at all.
#include "hid/hid_library.h"

#include <gtest/gtest.h>

namespace {

// HidLibrary is a global shared by the tests, so each one ends by unbinding it, even when an
// ASSERT has cut it short.
class HidLibraryTest : public testing::Test {
 protected:
  void TearDown() override { UnbindHidLibrary(); }
};

// Non-null pointers alone would not show a mix-up between names. Two functions are therefore
// called, and their distinct answers, 0x12345678 and 42, prove which one each pointer reached.
TEST_F(HidLibraryTest, CompleteLibraryResolvesEveryEntryPoint) {
  const HidBindResult result = BindHidLibrary();
  EXPECT_EQ(result.StatusText, " hid dll loaded OK ");
  EXPECT_TRUE(result.SearchEnabled);
  ASSERT_NE(HidLibrary.Module, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetAttributes, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetNumInputBuffers, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetPreparsedData, nullptr);
  EXPECT_NE(HidLibrary.HidP_GetCaps, nullptr);
  EXPECT_NE(HidLibrary.HidD_SetFeature, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetManufacturerString, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetProductString, nullptr);

  // Each name resolved to its own function.
  ASSERT_NE(HidLibrary.HidD_GetHidGuid, nullptr);
  GUID guid{};
  HidLibrary.HidD_GetHidGuid(&guid);
  EXPECT_EQ(guid.Data1, 0x12345678u);
  ULONG buffers = 0;
  EXPECT_TRUE(HidLibrary.HidD_GetNumInputBuffers(nullptr, &buffers));
  EXPECT_EQ(buffers, 42u);
}

// A library that lacks names still counts as loaded and enables the search, so a caller has to
// check an entry point for null before using it.
TEST_F(HidLibraryTest, MissingNamesLeaveOnlyTheirEntryPointsNull) {
  const HidBindResult result = BindHidLibrary("hidpartial.dll");
  EXPECT_EQ(result.StatusText, " hid dll loaded OK ");
  EXPECT_TRUE(result.SearchEnabled);
  EXPECT_EQ(HidLibrary.HidP_GetCaps, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetProductString, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetHidGuid, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetAttributes, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetNumInputBuffers, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetPreparsedData, nullptr);
  EXPECT_NE(HidLibrary.HidD_SetFeature, nullptr);
  EXPECT_NE(HidLibrary.HidD_GetManufacturerString, nullptr);
}

// When loading fails, the result carries the failure text and keeps the search disabled.
TEST_F(HidLibraryTest, NoLoadableLibraryLeavesEverythingNull) {
  const HidBindResult result = BindHidLibrary("hidmissing.dll");
  EXPECT_EQ(result.StatusText, " hid.dll NOT loaded ");
  EXPECT_FALSE(result.SearchEnabled);
  EXPECT_EQ(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetHidGuid, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);
  EXPECT_EQ(HidLibrary.HidD_GetProductString, nullptr);

  // TearDown unbinds once more after this, so unbinding has to bear repetition.
  UnbindHidLibrary();  // harmless without a module
  EXPECT_EQ(HidLibrary.Module, nullptr);
}

// Binding is asserted first, since otherwise the pointers would be null without Unbind having done
// anything. A pointer kept after the library is unloaded would lead into unmapped code.
TEST_F(HidLibraryTest, UnbindForgetsTheEntryPoints) {
  ASSERT_TRUE(BindHidLibrary().SearchEnabled);
  UnbindHidLibrary();
  EXPECT_EQ(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);
}

}  // namespace
