#include "platform/widgets/application.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "platform/widgets/escaped_exception.h"
#include "platform/widgets/termination_requests.h"

namespace {

// The layouts name Windows fonts; these are their look-alikes on a Linux
// desktop, tried in order. TrueType ones only: they load faster than Type 1
// and CFF fonts, and at 13 pixels their hinting keeps apart what must stay
// apart (the dot of "!" from its stroke).
void SubstituteWindowsFonts() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Century Gothic"),
                             {QStringLiteral("Manrope"), QStringLiteral("DejaVu Sans")});
}

// Text is drawn fully hinted, on the pixel grid, as the Windows class library
// draws it: at 13 pixels unhinted glyphs blur small gaps shut.
void HintFontsFully() {
  QFont font = QApplication::font();
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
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

void Application::Initialize(const char* const* icon) {
  SubstituteWindowsFonts();
  HintFontsFully();
  if (icon != nullptr) setWindowIcon(QIcon(QPixmap(icon)));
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
