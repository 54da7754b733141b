// The real message boxes under Wine: Windows' own box with the application's
// title, the text, one "OK", and the stop icon for the exception display only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/widgets/application_title.h"
#include "platform/widgets/message_boxes.h"
#include "platform/windows/utf8_conversion.h"
#include "tests/platform/widgets/windows/wine_display.h"

namespace {

// What the watcher saw of the box before it pressed OK.
struct SeenBox {
  bool found = false;
  std::string caption;
  std::vector<std::string> texts;    // its static texts
  std::vector<std::string> buttons;  // its buttons' captions
  bool icon = false;                 // a visible icon
  POINT centre{};
};

std::string Text(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Utf16ToUtf8(text);
}

// A thread's visible dialog box (class "#32770"), for EnumThreadWindows.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found) {
  wchar_t windowClass[16] = {};
  GetClassNameW(window, windowClass, 16);
  if (lstrcmpW(windowClass, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

BOOL CALLBACK Inspect(HWND child, LPARAM seen) {
  auto& box = *reinterpret_cast<SeenBox*>(seen);
  wchar_t windowClass[32] = {};
  GetClassNameW(child, windowClass, 32);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (!IsWindowVisible(child)) return TRUE;
  if (lstrcmpiW(windowClass, L"Button") == 0) box.buttons.push_back(Text(child));
  if (lstrcmpiW(windowClass, L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      box.icon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
    } else if (!Text(child).empty()) {
      box.texts.push_back(Text(child));
    }
  }
  return TRUE;
}

// Waits on another thread for the box the test thread opens, notes what it
// shows and closes it with its OK button.
SeenBox ShowAndClose(const std::function<void()>& show) {
  SeenBox seen;
  const DWORD testThread = GetCurrentThreadId();
  std::atomic<bool> done = false;
  std::thread watcher([&] {
    for (int round = 0; round < 1000 && !done; ++round) {
      HWND box = nullptr;
      EnumThreadWindows(testThread, FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        seen.found = true;
        seen.caption = Text(box);
        EnumChildWindows(box, Inspect, reinterpret_cast<LPARAM>(&seen));
        RECT rect{};
        GetWindowRect(box, &rect);
        seen.centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(10);
    }
  });
  show();
  done = true;
  watcher.join();
  return seen;
}

class Win32MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_A_DISPLAY(); }
};

TEST_F(Win32MessageBoxTest, ShowMessageHasTheTitleTheTextAndOneOkWithoutAnIcon) {
  const SeenBox box = ShowAndClose([] { ShowMessage("Нет строки производителя"); });

  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, ApplicationTitle());
  EXPECT_EQ(box.caption, "Win32_widgets_test");
  EXPECT_THAT(box.texts, testing::ElementsAre("Нет строки производителя"));
  EXPECT_THAT(box.buttons, testing::ElementsAre("OK"));
  EXPECT_FALSE(box.icon);
  // Centred on the screen, to within rounding.
  EXPECT_NEAR(box.centre.x, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
  EXPECT_NEAR(box.centre.y, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
}

TEST_F(Win32MessageBoxTest, TheExceptionDisplayAddsTheStopIcon) {
  const SeenBox box = ShowAndClose([] { ShowException(Exception("hid.dll NOT loaded")); });

  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, "Win32_widgets_test");
  EXPECT_THAT(box.texts, testing::ElementsAre("hid.dll NOT loaded."));
  EXPECT_THAT(box.buttons, testing::ElementsAre("OK"));
  EXPECT_TRUE(box.icon);
}

}  // namespace
