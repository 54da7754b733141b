// Whether a Windows test program runs under Wine, whose HID devices (a mouse
// and a keyboard of vendor 0x845E) the tests know; on a real Windows machine
// the devices are whatever is plugged in.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

inline bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Skips the test outside Wine.
#define SKIP_UNLESS_UNDER_WINE() \
  if (!RunningUnderWine()) GTEST_SKIP() << "not under Wine: the devices here are unknown"
