// The program's own WinMain with the real window on the Qt backend, closed
// from inside its event loop.
#include "app/win_main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "app/tform1.h"
#include "hid/hid_library.h"
#include "tests/support/message_box_recording_test.h"
#include "tests/support/widgets/test_application.h"

namespace {

// What the window looked like while the loop ran, seen from inside the loop.
struct Observed {
  bool formExisted = false;
  bool visible = false;
  bool libraryBound = false;
};
Observed observed;

void CloseTheWindowFromTheLoop() {
  QTimer::singleShot(0, [] {
    observed.formExisted = Form1 != nullptr;
    if (Form1 == nullptr) return;
    observed.visible = Form1->Visible();
    observed.libraryBound = HidLibrary.Module != nullptr;
    Form1->Close();
  });
}

using WinMainTest = MessageBoxRecordingTest;

TEST_F(WinMainTest, RunsTheWindowUntilItClosesAndReturnsZero) {
  ChooseTestDisplay();
  int argc = 1;
  char name[] = "hidbench";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(Form1, nullptr);
  qAddPreRoutine(CloseTheWindowFromTheLoop);  // runs as the application starts

  EXPECT_EQ(WinMain(argc, argv), 0);

  EXPECT_TRUE(observed.formExisted);
  EXPECT_TRUE(observed.visible);
  EXPECT_TRUE(observed.libraryBound);
  EXPECT_EQ(HidLibrary.Module, nullptr);  // FormClose unbound it
  EXPECT_EQ(Form1, nullptr);              // destroyed with the application
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
