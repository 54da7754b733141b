#include <QByteArray>
#include <QtGlobal>

#include "app/main_icon.h"
#include "tests/support/widgets/test_application.h"

void ChooseTestDisplay() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

std::unique_ptr<Application> CreateTestApplication() {
  // The application keeps references to both for as long as it lives.
  static int argc = 1;
  static char name[] = "hidbench";
  static char* argv[] = {name, nullptr};
  ChooseTestDisplay();
  auto application = std::make_unique<Application>(argc, argv);
  application->Initialize(MainIcon());
  return application;
}
