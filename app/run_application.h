// The body of the start-up, for any main window class.
//
// An exception that escapes it is shown with the exception display; one that
// is not an Exception is replaced by an Exception with an empty message. The
// result is always 0.
#pragma once

#include "platform/widgets/application.h"
#include "platform/widgets/escaped_exception.h"

template <class MainForm>
int RunApplication(int& argc, char** argv, const char* const* mainIcon, MainForm*& mainForm) {
  Application application(argc, argv);
  try {
    application.Initialize(mainIcon);
    application.CreateForm(mainForm);
    application.Run();
  } catch (...) {
    ShowEscapedException();
  }
  return 0;
}
