/*
 * Pins how SharedObjectNameFor turns a bare .dll name, in upper or lower case, into a lower-case
 * lib*.so name, and leaves paths, .so names and a lone ".dll" unchanged.
 */
#include "platform/kernel/module_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleNameTest, WindowsModuleNamesMapToSharedObjects) {
  const struct {
    const char* module;
    const char* object;
  } cases[] = {
      {"hid.dll", "libhid.so"},
      {"HID.DLL", "libhid.so"},
      {"hidpartial.dll", "libhidpartial.so"},
      {"./hid.dll", "./hid.dll"},  // a path is loaded as it stands
      {"/opt/x/libhid.so", "/opt/x/libhid.so"},
      {"libhid.so", "libhid.so"},
      {".dll", ".dll"},
  };
  for (const auto& c : cases) EXPECT_EQ(SharedObjectNameFor(c.module), c.object) << c.module;
}

}  // namespace
