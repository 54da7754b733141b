// The application object's Qt side: a QApplication whose event delivery
// shows escaped exceptions, the Windows fonts' look-alikes, the icon, and the
// termination requests that close the main form.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <memory>

#include "platform/widgets/application.h"
#include "platform/widgets/application_backend.h"
#include "platform/widgets/escaped_exception.h"
#include "platform/widgets/qt/open_file_limit.h"
#include "platform/widgets/qt/termination_requests.h"

namespace {

// An exception that escapes the handling of an event is shown, and the loop
// goes on.
class ExceptionShowingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ShowEscapedException();
      return false;
    }
  }
};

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

class QtApplicationBackend : public ApplicationBackend {
 public:
  QtApplicationBackend(Application& application, int& argc, char** argv)
      : application_(application), qtApplication_(argc, argv) {
    // The main form's closing ends the loop, not the closing of the last
    // window: a message box shown before the main window opens must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void Initialize(const char* const* icon) override {
    SubstituteWindowsFonts();
    HintFontsFully();
    if (icon != nullptr) QApplication::setWindowIcon(QIcon(QPixmap(icon)));
    // A request to terminate the process (SIGTERM, SIGINT) closes the main
    // window as its close button would, so the program still ends normally.
    terminationRequests_ = std::make_unique<TerminationRequests>();
    QObject::connect(terminationRequests_.get(), &TerminationRequests::Requested,
                     terminationRequests_.get(), [this] { CloseMainForm(); });
  }

  void RunLoop() override { QApplication::exec(); }
  void Quit() override { QApplication::quit(); }
  void ProcessMessages() override { QApplication::processEvents(); }

 private:
  void CloseMainForm() {
    if (Form* form = application_.MainForm()) {
      form->Close();
    } else {
      application_.Terminate();
    }
  }

  Application& application_;
  // Before the toolkit opens the display connection and its files.
  [[maybe_unused]] const bool openFileLimitRaised_ = (RaiseOpenFileLimit(), true);
  ExceptionShowingApplication qtApplication_;
  std::unique_ptr<TerminationRequests> terminationRequests_;
};

}  // namespace

std::unique_ptr<ApplicationBackend> CreateApplicationBackend(Application& application, int& argc,
                                                             char** argv) {
  return std::make_unique<QtApplicationBackend>(application, argc, argv);
}
