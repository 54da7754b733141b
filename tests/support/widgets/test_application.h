// The application object of a test program that shows windows, on a display
// the tests can use wherever they run.
#pragma once

#include <memory>

#include "platform/widgets/application.h"

// Makes the application objects created afterwards use a display for tests
// (Qt: the offscreen platform, unless one is chosen already).
void ChooseTestDisplay();

// An initialised application object (with the program's icon), on the
// display above.
std::unique_ptr<Application> CreateTestApplication();
