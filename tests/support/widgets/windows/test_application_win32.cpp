// The application object of window tests on Win32. Under Wine the windows go
// to the X display in DISPLAY (the Windows tests' script starts a private one).
#include "tests/support/widgets/test_application.h"

void ChooseTestDisplay() {}

std::unique_ptr<Application> CreateTestApplication() {
  // The application keeps references to both for as long as it lives.
  static int argc = 1;
  static char name[] = "hidbench";
  static char* argv[] = {name, nullptr};
  auto application = std::make_unique<Application>(argc, argv);
  // The icon is the executable's MAINICON resource.
  application->Initialize(nullptr);
  return application;
}
