// Windows' windows need a display: under Wine an X server (the Windows tests'
// script starts its own). Without one the window tests skip, except under
// CI=true, where they fail.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

inline bool WineHasADisplay() {
  static const bool has = [] {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) return false;
    DestroyWindow(probe);
    return true;
  }();
  return has;
}

#define SKIP_WITHOUT_A_DISPLAY()                                                   \
  do {                                                                             \
    if (!WineHasADisplay()) {                                                      \
      const char* ci = std::getenv("CI");                                          \
      if (ci != nullptr && std::string(ci) == "true")                              \
        FAIL() << "no display for windows: the window tests must run under CI";    \
      GTEST_SKIP() << "no display for windows (under Wine: no X server, DISPLAY)"; \
    }                                                                              \
  } while (false)
