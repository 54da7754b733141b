#include "platform/widgets/application.h"

#include <QFile>
#include <QFont>
#include <QIcon>

#include "platform/widgets/escaped_exception.h"
#include "platform/widgets/termination_requests.h"

namespace {

// The layouts name Windows fonts; these are their look-alikes on a Linux
// desktop, tried in order.
void SubstituteWindowsFonts() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                              QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Century Gothic"),
                             {QStringLiteral("URW Gothic"), QStringLiteral("TeX Gyre Adventor"),
                              QStringLiteral("DejaVu Sans")});
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The main form's closing ends the loop, not the closing of the last window:
  // a message box shown before the main window opens must not end it.
  setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  // The forms go first, while the application they use still exists.
  while (!forms_.empty()) {
    OwnedForm owned = std::move(forms_.back());
    forms_.pop_back();
    owned.form.reset();
    owned.forget();
  }
}

void Application::Initialize() {
  SubstituteWindowsFonts();
  const QString icon = QStringLiteral(":/MAINICON");
  if (QFile::exists(icon)) setWindowIcon(QIcon(icon));
  // A request to terminate the process (SIGTERM, SIGINT) closes the main
  // window as its close button would, so the program still ends normally.
  terminationRequests_ = std::make_unique<TerminationRequests>();
  connect(terminationRequests_.get(), &TerminationRequests::Requested, this,
          &Application::CloseMainForm);
}

void Application::Adopt(QWidget* form, std::function<void()> forget) {
  forms_.push_back({std::unique_ptr<QWidget>(form), std::move(forget)});
  if (mainForm_ == nullptr) mainForm_ = form;
}

void Application::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->show();
  exec();
}

void Application::Terminate() {
  quit();
}

void Application::CloseMainForm() {
  if (mainForm_ != nullptr) {
    mainForm_->close();
  } else {
    Terminate();
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowEscapedException();
    return false;
  }
}
